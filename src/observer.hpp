// What a load reports to whoever wants to know: the checker listens, the library does not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert.hpp"

namespace i18nres {

enum class LineKind {
  Entry,     // '#', key, '=', text
  NotEntry,  // does not start with '#'
  NoEquals,  // starts with '#' but holds no '='; skipped
};

enum class FileOutcome {
  Reading,        // registered; its lines follow
  AlreadyLoaded,  // its language is already loaded: none of its entries is used
  CannotOpen,     // registered with an empty table
};

class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // A file whose name gives a language; path is the path that is opened.
  virtual void onFile(const std::string& /*path*/, std::string_view /*language*/,
                      FileOutcome /*outcome*/) {}
  // A line that is not an entry; lines count from 1.
  virtual void onSkippedLine(std::size_t /*line*/, std::string_view /*bytes*/, LineKind /*kind*/) {}
  // An entry line: its key, its text as read, the conversion, and whether the key was new.
  virtual void onEntry(std::size_t /*line*/, std::string_view /*key*/, std::string_view /*text*/,
                       Conversion /*conversion*/, std::size_t /*stopOffset*/, bool /*added*/) {}
  // The end of a file that was read.
  virtual void onFileDone() {}
};

}  // namespace i18nres
