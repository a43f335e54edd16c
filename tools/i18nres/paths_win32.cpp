// Paths on Windows: the ANSI code page, as the DLL's narrow exports take them. The
// standard library's paths are wide here; a narrow one given to it would be taken byte
// for byte, so each goes through the code page as the library converts it.
#include "paths.hpp"
#include "platform/platform.hpp"

namespace i18nres::tool {

std::filesystem::path nativePath(const std::string& path) {
  return std::filesystem::path(platform::pathFromNarrow(path));
}

std::string fileNameOf(const std::string& path) {
  return platform::narrowFromPath(nativePath(path).filename().wstring());
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory + '\\' + name;
}

}  // namespace i18nres::tool
