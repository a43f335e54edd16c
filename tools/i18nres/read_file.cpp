#include "read_file.hpp"

#include "byte_source.hpp"
#include "platform/platform.hpp"

namespace i18nres::tool {

ReadOutcome readFile(const std::string& path, std::string& bytes) {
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
  for (std::size_t got; (got = source.read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  return ReadOutcome::Read;
}

}  // namespace i18nres::tool
