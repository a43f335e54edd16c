/*
 * Checks what kind of thing the path is before opening it, then appends chunks of up to 64 KiB to
 * the caller's string until the source gives nothing more or one byte past the limit is in.
 */
#include "read_file.hpp"

#include <algorithm>

#include "byte_source.hpp"
#include "platform/platform.hpp"

namespace i18nres::tool {

ReadOutcome readFile(const std::string& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  const platform::Path native = platform::pathFromNarrow(path);
  switch (platform::pathKind(native)) {
    case platform::PathKind::Missing:
      return ReadOutcome::Missing;
    case platform::PathKind::Other:
      return ReadOutcome::NotRegular;
    case platform::PathKind::RegularFile:
      break;
  }
  platform::File file;
  if (!file.open(native)) return ReadOutcome::CannotRead;
  BoundedSource source(file);
  char chunk[65536];
  while (bytes.size() <= limit) {
    // With a limit of 10 and 8 bytes held, this asks for 3: an eleventh byte shows that the file
    // is longer.
    const std::size_t wanted = std::min(sizeof chunk, limit + 1 - bytes.size());
    const std::size_t got = source.read(chunk, wanted);
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return ReadOutcome::Read;
}

}  // namespace i18nres::tool
