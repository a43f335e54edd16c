// Names in the ANSI code page that Windows hosts run under, for the tests that check that a
// name means to the library and the tools what it means to Windows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace i18nres::test {

struct AnsiNames {
  std::string directory;  // a directory name beyond ASCII
  std::string language;   // a language name beyond ASCII
};

// Names for the process's code page: on 936, 数据乗 (乗 is 81 5C: its trail byte is the
// byte of '\') and 中文; on 1252, Données and français. Nothing under other code pages.
inline std::optional<AnsiNames> ansiNames() {
  switch (GetACP()) {
    case 936:
      return AnsiNames{"\xCA\xFD\xBE\xDD\x81\x5C", "\xD6\xD0\xCE\xC4"};
    case 1252:
      return AnsiNames{
          "Donn\xE9"
          "es",
          "fran\xE7"
          "ais"};
    default:
      return std::nullopt;
  }
}

// Makes directory/name with the ANSI functions and writes bytes to directory/name/file.
inline std::string makeAnsiDirectory(const std::string& parent, const std::string& name,
                                     const std::string& file, const std::string& bytes) {
  const std::string directory = parent + "\\" + name;
  CreateDirectoryA(directory.c_str(), nullptr);
  const std::string path = directory + "\\" + file;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD wrote = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(handle);
  return directory;
}

}  // namespace i18nres::test
