/*
 * Does the tests' work with the operating system: scratch directories, raw file bytes, environment
 * variables, a guarded memory page and a memory measurement in a child process. Where the system
 * calls differ, a Windows and a POSIX branch do the same job. The two classes get their resource
 * in the constructor, which throws if it can't, and give it back in the destructor.
 */
#include "support.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace i18nres::test {

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("i18nres-test-" + std::to_string(random()));
    // create_directory gives false when the name already exists, so a clash with another run draws
    // a new number rather than sharing its directory.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken write permission from the directory, which would keep its entries from
  // being removed. The error_code forms keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::string hex(std::string_view pairs) {
  std::string bytes;
  std::string digits;
  for (const char c : pairs) {
    if (c == ' ') continue;
    digits += c;
    // Each two digits make one byte, so "E4 B8" gives 0xE4 and 0xB8; a last digit without a
    // partner is dropped.
    if (digits.size() == 2) {
      bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
      digits.clear();
    }
  }
  return bytes;
}

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  // _putenv_s removes a variable given an empty value, so here "" and null do the same.
  _putenv_s(name, value == nullptr ? "" : value);
#else
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
#endif
}

PageBeforeAGap::PageBeforeAGap() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  size_ = info.dwPageSize;
  void* pages = VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  DWORD was;
  if (pages == nullptr ||
      !VirtualProtect(static_cast<char*>(pages) + size_, size_, PAGE_NOACCESS, &was))
    throw std::runtime_error("no guarded page");
#else
  size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* pages =
      mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED || mprotect(static_cast<char*>(pages) + size_, size_, PROT_NONE) != 0)
    throw std::runtime_error("no guarded page");
#endif
  page_ = static_cast<char*>(pages);
}

PageBeforeAGap::~PageBeforeAGap() {
#ifdef _WIN32
  VirtualFree(page_, 0, MEM_RELEASE);
#else
  munmap(page_, 2 * size_);
#endif
}

// before + text.size() + 1 must not exceed the page size. With a 4096-byte page, "abc" and before
// 2, the text starts at offset 4090, its NUL is at 4093 and two 'x' follow. Each call refills the
// page, so it overwrites the text of an earlier one.
const char* PageBeforeAGap::atEnd(std::string_view text, std::size_t before) {
  std::fill(page_, page_ + size_, 'x');
  char* const start = page_ + size_ - before - text.size() - 1;
  std::copy(text.begin(), text.end(), start);
  start[text.size()] = '\0';
  return start;
}

#ifndef _WIN32
std::size_t peakOfChild(const std::function<bool()>& work) {
  int pipe_[2];
  if (pipe(pipe_) != 0) return 0;
  const pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    const bool done = work();
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    // The larger of the two peaks is taken, not their sum; ru_maxrss counts in kilobytes on Linux.
    const auto peak = static_cast<std::size_t>(std::max(self.ru_maxrss, children.ru_maxrss)) * 1024;
    const std::size_t report = done ? peak : 0;
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(write(pipe_[1], &report, sizeof report) == sizeof report ? 0 : 1);
  }
  // While the parent held the write end open, read would never see the end of the pipe if the
  // child died without reporting.
  close(pipe_[1]);
  std::size_t peak = 0;
  if (read(pipe_[0], &peak, sizeof peak) != sizeof peak) peak = 0;
  close(pipe_[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return peak;
}
#endif

std::string fixturePath(const std::string& relative) {
  return std::string(I18NRES_FIXTURES) + "/" + relative;
}

}  // namespace i18nres::test
