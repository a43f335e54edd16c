// What a line of a language file is, and an entry line split into its key and text.
#pragma once

#include <string_view>

namespace i18nres {

// What a line of a language file is. Lines end at LF; nothing else ends them.
enum class LineKind {
  Entry,     // '#', key, '=', text
  NotEntry,  // does not start with '#'
  NoEquals,  // starts with '#' but holds no '='; skipped
};

// One entry line split into key and text.
struct EntryLine {
  std::string_view key;   // every byte between the '#' and the first '=', NULs included
  std::string_view text;  // the bytes after that '=', up to the first NUL: a host never
                          // receives anything past it
};

}  // namespace i18nres
