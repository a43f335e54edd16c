// The language file format: the language a file name gives, and the entry lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "byte_source.hpp"
#include "convert.hpp"

namespace i18nres {

class LanguageTable;
class LoadObserver;

// The language of a file name: what follows the first '_' once the name is cut at its
// last '.'. Nothing when there is no '_'. On Windows the '_' is a character of its own of
// the ANSI code page, never the trail byte of a double-byte character.
std::optional<std::string_view> languageFromFileName(std::string_view fileName) noexcept;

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

// Splits a line that starts with '#' at its first '='. Any other line is no entry.
LineKind splitEntryLine(std::string_view line, EntryLine& entry) noexcept;

// The bytes a file is read through at a time: large files then never sit in memory whole.
constexpr std::size_t kPieceSize = std::size_t{1} << 18;

// Reads the entry lines of a file into table, converting each new key's text to encoding; a key
// that table already holds keeps its text. The bytes go through a buffer of pieceSize bytes, which
// only a longer entry line grows. Each file is read once: one that does not fit in one piece has
// its table sized from the entry lines of its first piece and its size. A source that goes on far
// past the size it gave (twice that, and a piece more) ends there, as at a read error.
void readLanguageSource(ByteSource& source, LanguageTable& table, LoadObserver* observer = nullptr,
                        std::size_t pieceSize = kPieceSize,
                        std::string_view encoding = kDefaultEncoding);

}  // namespace i18nres
