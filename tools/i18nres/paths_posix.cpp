// Paths on POSIX systems: bytes, as the system takes them.
#include "paths.hpp"

namespace i18nres::tool {

std::filesystem::path nativePath(const std::string& path) { return std::filesystem::path(path); }

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory + '/' + name;
}

}  // namespace i18nres::tool
