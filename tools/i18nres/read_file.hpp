// How the tools read a whole file: through the library's own checks, so that a FIFO or a
// device is refused rather than waited on or read without end.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace i18nres::tool {

enum class ReadOutcome {
  Read,        // bytes holds the file
  Missing,     // nothing has the name; bytes is empty
  NotRegular,  // a directory, a FIFO or a device: not read
  CannotRead,  // it exists but cannot be opened
};

// Reads the regular file at path into bytes, at most twice its size and 1 MiB more, and at
// most limit + 1 bytes: more than limit says that the file is longer.
ReadOutcome readFile(const std::string& path, std::string& bytes,
                     std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

}  // namespace i18nres::tool
