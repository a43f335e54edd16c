// Directory listing and file reading on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform.hpp"

namespace i18nres::platform {

const char kPathSeparator = '/';

namespace {

bool startsWithIgnoringCase(std::string_view name, std::string_view prefix) noexcept {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const unsigned char lower = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (lower != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

// Whether name matches lang_*.properties with ASCII letter case ignored, as a Windows
// file search does.
bool isLanguageFileName(std::string_view name) noexcept {
  constexpr std::string_view kPrefix = "lang_";
  constexpr std::string_view kSuffix = ".properties";
  return name.size() >= kPrefix.size() + kSuffix.size() && startsWithIgnoringCase(name, kPrefix) &&
         startsWithIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

struct DirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

struct FdCloser {
  int fd;
  ~FdCloser() { close(fd); }
};

}  // namespace

std::vector<std::string> listLanguageFiles(const std::string& directory) {
  std::vector<std::string> names;
  const std::string base = directory + kPathSeparator;
  std::unique_ptr<DIR, DirCloser> dir(opendir(base.c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    if (!isLanguageFileName(entry->d_name)) continue;
    // Regular files and links to them only: a FIFO or a device could block the host.
    struct stat status;
    if (stat((base + entry->d_name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool readFile(const std::string& path, std::string& bytes) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const FdCloser closer{fd};
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  bytes.clear();
  std::size_t size = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  bytes.resize(std::max<std::size_t>(size, 4096) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = read(fd, &bytes[used], bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return true;
}

}  // namespace i18nres::platform
