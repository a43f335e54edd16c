// How the tools read a whole file: through the library's own checks, so that a FIFO or a
// device is refused rather than waited on or read without end.
#pragma once

#include <string>

namespace i18nres::tool {

enum class ReadOutcome {
  Read,        // bytes holds the file
  Missing,     // nothing has the name; bytes is empty
  NotRegular,  // a directory, a FIFO or a device: not read
  CannotRead,  // it exists but cannot be opened
};

// Reads the regular file at path into bytes, at most twice its size and 1 MiB more.
ReadOutcome readFile(const std::string& path, std::string& bytes);

}  // namespace i18nres::tool
