// Directory listing and file reading on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ascii.hpp"
#include "platform.hpp"
#include "utf8.hpp"

namespace i18nres::platform {

const char kPathSeparator = '/';

Path pathFromNarrow(std::string_view narrow) { return Path(narrow); }

std::string narrowFromPath(PathView path) { return std::string(path); }

bool fitsNarrowLimit(PathView /*path*/) noexcept { return true; }

std::optional<Path> pathFromUtf16(std::u16string_view units) { return utf8FromUtf16(units); }

std::optional<std::string> utf8FromPath(PathView path) { return std::string(path); }

Path withLongPathForm(Path path, std::size_t /*extra*/) { return path; }

std::string userLanguages() {
  // gettext's order: the locale of messages decides whether LANGUAGE counts.
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  const char* language = std::getenv("LANGUAGE");
  return language != nullptr && *language != '\0' ? std::string(language) : locale;
}

std::size_t findWholeCharacter(std::string_view text, char c) noexcept { return text.find(c); }

std::string_view withoutTrailingSeparator(std::string_view directory) noexcept {
  if (!directory.empty() && directory.back() == kPathSeparator) directory.remove_suffix(1);
  return directory;
}

namespace {

// Whether name matches lang_*.properties with ASCII letter case ignored, as a Windows
// file search does.
bool isLanguageFileName(std::string_view name) noexcept {
  constexpr std::string_view kPrefix = "lang_";
  constexpr std::string_view kSuffix = ".properties";
  return name.size() >= kPrefix.size() + kSuffix.size() &&
         startsWithIgnoringAsciiCase(name, kPrefix) &&
         startsWithIgnoringAsciiCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

struct DirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

}  // namespace

std::vector<Path> listLanguageFiles(const Path& directory, std::vector<Path>* passedOver) {
  std::vector<Path> names;
  const std::string base = directory + kPathSeparator;
  std::unique_ptr<DIR, DirCloser> dir(opendir(base.c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    if (!isLanguageFileName(entry->d_name)) continue;
    // Regular files and links to them only: a FIFO or a device could block the host.
    struct stat status;
    if (stat((base + entry->d_name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      if (passedOver != nullptr) passedOver->emplace_back(entry->d_name);
      continue;
    }
    names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  if (passedOver != nullptr) std::sort(passedOver->begin(), passedOver->end());
  return names;
}

PathKind pathKind(const Path& path) noexcept {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
  }
  return S_ISREG(status.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

std::optional<std::string> ansiEncodingName() { return std::nullopt; }

namespace {

// Gives madvise's advice for the whole pages of page bytes within a block.
void adviseWholePages(void* block, std::size_t size, std::uintptr_t page, int advice) noexcept {
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + size) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

void adviseLargeBlock(void* block, std::size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
  // Transparent huge pages, where the system offers them for blocks that ask: a large
  // table then costs one page fault per 2 MiB it fills rather than one per 4 KiB.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (size >= 2 * kHugePage) adviseWholePages(block, size, kHugePage, MADV_HUGEPAGE);
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}

void adviseSparseBlock(void* block, std::size_t size) noexcept {
#if defined(MADV_NOHUGEPAGE)
  adviseWholePages(block, size, 4096, MADV_NOHUGEPAGE);
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}

void settleOnHugePages(void* block, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Linux's number, where the C library's headers are older than the call.
#ifndef MADV_COLLAPSE
  constexpr int MADV_COLLAPSE = 25;
#endif
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (size < 2 * kHugePage) return;
  adviseWholePages(block, size, kHugePage, MADV_HUGEPAGE);
  adviseWholePages(block, size, kHugePage, MADV_COLLAPSE);  // EINVAL before Linux 6.1
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}

void* allocateLargeBlock(std::size_t size) noexcept {
  constexpr std::size_t kHugePage = std::size_t{1} << 21;
  if (size < 2 * kHugePage) return std::malloc(size);
  void* block = nullptr;
  if (posix_memalign(&block, kHugePage, size) != 0) return nullptr;
  adviseLargeBlock(block, size);
  return block;
}

File::~File() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool File::open(const Path& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  descriptor_ = fd;
  size_ = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
  return true;
}

std::size_t File::read(char* buffer, std::size_t size) {
  size = std::min<std::size_t>(size, SSIZE_MAX);
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

void releaseLibiconv() noexcept {}

unsigned windowsCodePage(std::string_view /*encoding*/) noexcept { return 0; }

char16_t windowsCharacter(unsigned /*codePage*/, const char* /*form*/,
                          std::size_t /*size*/) noexcept {
  return 0;
}

void yieldThread() noexcept { sched_yield(); }

bool fillRandom(void* out, std::size_t size) noexcept {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace i18nres::platform
