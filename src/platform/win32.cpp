// Directory search and file reading on Windows, through the narrow (ANSI) interfaces.
#include <windows.h>

#include <share.h>
#include <stdio.h>

#include <memory>

#include "platform.hpp"

namespace i18nres::platform {

const char kPathSeparator = '\\';

namespace {

struct SearchCloser {
  void operator()(HANDLE search) const noexcept { FindClose(search); }
};

struct FileCloser {
  void operator()(FILE* file) const noexcept { fclose(file); }
};

}  // namespace

std::vector<std::string> listLanguageFiles(const std::string& directory) {
  std::vector<std::string> names;
  const std::string pattern = directory + "\\lang_*.properties";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  const std::unique_ptr<void, SearchCloser> closer(search);
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  return names;
}

bool readFile(const std::string& path, std::string& bytes) {
  // Binary mode, and other readers and writers are not locked out.
  const std::unique_ptr<FILE, FileCloser> file(_fsopen(path.c_str(), "rb", _SH_DENYNO));
  if (!file) return false;
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const std::size_t got = fread(chunk, 1, sizeof chunk, file.get());
    bytes.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  return true;
}

}  // namespace i18nres::platform
