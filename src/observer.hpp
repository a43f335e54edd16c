// What a load reports to whoever wants to know: the checker listens, the library does not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert.hpp"
#include "entry_line.hpp"

namespace i18nres {

enum class FileOutcome {
  Reading,        // registered; its lines follow
  AlreadyLoaded,  // its language is already loaded: none of its entries is used
  CannotOpen,     // registered with an empty table
};

// Where a line lies in its file.
struct LinePlace {
  std::size_t number = 0;  // from 1
  std::size_t begin = 0;   // the file offset of its first byte
  std::size_t end = 0;     // the file offset of its LF, or the end of the file
};

// The file offset at which the text of an entry line with this key starts: after the
// '#', the key and the '='.
constexpr std::size_t textBegin(const LinePlace& line, std::string_view key) noexcept {
  return line.begin + 1 + key.size() + 1;
}

// Views are valid only during the call.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // A name of the directory that matches lang_*.properties but is not a regular file (a
  // directory, a FIFO, a device, or a link to one), which is never opened.
  virtual void onPassedOver(const std::string& /*path*/) {}
  // A file whose name gives a language; path is the path that is opened.
  virtual void onFile(const std::string& /*path*/, std::string_view /*language*/,
                      FileOutcome /*outcome*/) {}
  // The bytes of the file as the reader takes its lines from them: in file order, each
  // byte once, and before the lines that lie in them are reported.
  virtual void onBytes(std::string_view /*bytes*/) {}
  // A line that is not an entry. A line that does not start with '#' and is longer than
  // the read buffer is not kept whole: bytes then holds its start.
  virtual void onSkippedLine(const LinePlace& /*line*/, std::string_view /*bytes*/,
                             LineKind /*kind*/) {}
  // An entry whose key is new: its text as read, and what is stored for it.
  virtual void onEntry(const LinePlace& /*line*/, std::string_view /*key*/,
                       std::string_view /*text*/, const ConvertedText& /*converted*/) {}
  // An entry whose key an earlier line holds: it changes nothing.
  virtual void onDuplicate(const LinePlace& /*line*/, std::string_view /*key*/) {}
  // The end of a file that was read.
  virtual void onFileDone() {}
};

}  // namespace i18nres
