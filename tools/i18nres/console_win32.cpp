#include <windows.h>

#include <iostream>
#include <string>

#include "console.hpp"

namespace i18nres::tool {

namespace {

// Holds the bytes written, and hands each complete run of UTF-8 characters to the
// console as UTF-16 when it is flushed or full.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kFlushAt) write();
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    if (pending_.size() >= kFlushAt) write();
    return count;
  }
  int sync() override { return write() ? 0 : -1; }

 private:
  static constexpr std::size_t kFlushAt = 4096;

  // Writes what is complete of the pending bytes; false when the console refused it.
  bool write() {
    const std::size_t complete = completeUtf8Length(pending_);
    if (complete == 0) return true;
    // Bytes that are not UTF-8 show as U+FFFD rather than stopping the output.
    const int wide =
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(complete), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(complete), text.data(), wide);
    pending_.erase(0, complete);
    for (std::size_t done = 0; done < text.size();) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data() + done, static_cast<DWORD>(text.size() - done),
                         &written, nullptr) ||
          written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<std::streambuf> consoleBuffer(int standardStream) {
  const HANDLE handle = GetStdHandle(standardStream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  // Only a console has a console mode; files and pipes take the bytes as they are.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return std::make_unique<ConsoleBuffer>(handle);
}

bool isTerminal(int standardStream) {
  const HANDLE handle = GetStdHandle(standardStream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void showUtf8OnConsoles(bool keepOutputBytes) {
  // Never freed: the streams flush through them as the program exits, after every static
  // of this file is gone.
  if (!keepOutputBytes) {
    if (std::unique_ptr<std::streambuf> out = consoleBuffer(1)) std::cout.rdbuf(out.release());
  }
  if (std::unique_ptr<std::streambuf> err = consoleBuffer(2)) std::cerr.rdbuf(err.release());
}

}  // namespace i18nres::tool
