// Paths on Windows: the ANSI code page, as the DLL's FindFirstFileA takes them. The
// standard library's paths are wide here; a narrow one given to it would be taken byte
// for byte, so each goes through the code page instead.
#include <windows.h>

#include "paths.hpp"

namespace i18nres::tool {

namespace {

std::wstring wide(const std::string& ansi) {
  if (ansi.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &result[0], length);
  return result;
}

std::string ansi(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &result[0], length,
                      nullptr, nullptr);
  return result;
}

}  // namespace

std::filesystem::path nativePath(const std::string& path) {
  return std::filesystem::path(wide(path));
}

std::string fileNameOf(const std::string& path) {
  return ansi(nativePath(path).filename().wstring());
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory + '\\' + name;
}

}  // namespace i18nres::tool
