// Small helpers shared by the tests: temporary directories and byte strings.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace i18nres::test {

// A fresh directory that is removed, with everything in it, when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes bytes to name (relative to the directory) and returns its full path.
  std::string write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The bytes of the file at path; empty when it cannot be read.
std::string contents(const std::filesystem::path& path);

// Bytes written as hex pairs, spaces allowed: "E4 B8 AD".
std::string hex(std::string_view pairs);

// Sets or, with a null value, removes an environment variable.
void setEnvironment(const char* name, const char* value);

#ifndef _WIN32
// The peak resident memory, in bytes, of work run in a fresh child process (and of the
// processes it waits for), so that no earlier peak of this one counts; 0 when work gave
// false or the peak could not be had.
std::size_t peakOfChild(const std::function<bool()>& work);
#endif

// A page of memory that the page after cannot be read from: a string placed at its end shows
// a read past the string's NUL by a fault.
class PageBeforeAGap {
 public:
  PageBeforeAGap();
  ~PageBeforeAGap();
  PageBeforeAGap(const PageBeforeAGap&) = delete;
  PageBeforeAGap& operator=(const PageBeforeAGap&) = delete;

  // Copies text and its NUL so that the NUL is the page's last byte, less before bytes
  // (which are filled with 'x'), and returns where the text starts.
  const char* atEnd(std::string_view text, std::size_t before = 0);

 private:
  char* page_ = nullptr;
  std::size_t size_ = 0;
};

// The directory of the fixtures shipped with the tests.
std::string fixturePath(const std::string& relative);

}  // namespace i18nres::test
