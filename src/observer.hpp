// What a load reports to whoever wants to know: the checker listens, the library does not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert.hpp"
#include "reader.hpp"

namespace i18nres {

enum class FileOutcome {
  Reading,        // registered; its lines follow
  AlreadyLoaded,  // its language is already loaded: none of its entries is used
  CannotOpen,     // registered with an empty table
};

// Lines count from 1. Views are valid only during the call.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // A file whose name gives a language; path is the path that is opened.
  virtual void onFile(const std::string& /*path*/, std::string_view /*language*/,
                      FileOutcome /*outcome*/) {}
  // The bytes of a file about to be read; every view given after it, until the next
  // file, lies within them.
  virtual void onFileBytes(std::string_view /*bytes*/) {}
  // A line that is not an entry.
  virtual void onSkippedLine(std::size_t /*line*/, std::string_view /*bytes*/, LineKind /*kind*/) {}
  // An entry whose key is new: its text as read, and what is stored for it.
  virtual void onEntry(std::size_t /*line*/, std::string_view /*key*/, std::string_view /*text*/,
                       const ConvertedText& /*converted*/) {}
  // An entry whose key an earlier line holds: it changes nothing.
  virtual void onDuplicate(std::size_t /*line*/, std::string_view /*key*/) {}
  // The end of a file that was read.
  virtual void onFileDone() {}
};

}  // namespace i18nres
