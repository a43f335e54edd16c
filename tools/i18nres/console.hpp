// The checker's output on a Windows console: its UTF-8 shown as the characters it means.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string_view>

namespace i18nres::tool {

// How many of bytes end where a UTF-8 sequence does: what follows is the start of a
// character whose other bytes are yet to come (at most three bytes are held back).
inline std::size_t completeUtf8Length(std::string_view bytes) noexcept {
  std::size_t start = bytes.size();
  // The last byte that is not a continuation byte (10xxxxxx), within four of the end.
  while (start > 0 && bytes.size() - start < 4 &&
         (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) {
    --start;
  }
  if (start == 0) return bytes.size();
  const auto lead = static_cast<unsigned char>(bytes[start - 1]);
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return bytes.size() - (start - 1) < need ? start - 1 : bytes.size();
}

// Where a standard stream's UTF-8 goes when it is a console: written as UTF-16 through
// WriteConsoleW, so that the console shows it whatever its code page. Null when the
// stream is no console (a file, a pipe) or on a system without consoles of that kind:
// its bytes then go out as they are.
std::unique_ptr<std::streambuf> consoleBuffer(int standardStream);

// Whether a standard stream (1 or 2) is a terminal or a console, where what is written is
// shown to a person, and control characters in it act.
bool isTerminal(int standardStream);

// Makes std::cout (unless its bytes must go out as they are) and std::cerr write to
// their consoles through consoleBuffer, for the rest of the program.
void showUtf8OnConsoles(bool keepOutputBytes);

}  // namespace i18nres::tool
