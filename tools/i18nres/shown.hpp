// Names and keys as the checker shows them to people: bytes from files that anyone may
// have written must not drive the terminal or forge the lines around them.
#pragma once

#include <string>
#include <string_view>

namespace i18nres::tool {

// bytes as they are when they are printable UTF-8 without a '"'; otherwise in double
// quotes, as git shows unusual paths, with '\\' and '"' escaped, tab, LF and CR as \t, \n
// and \r, every other control character (C0, DEL, C1) and every byte that is not UTF-8
// as \xNN, and each bidirectional control as \uNNNN (U+202E would show what follows it
// reversed: "lang_c\u202Etxt.exe.properties").
std::string shown(std::string_view bytes);

// Bytes of an encoding other than UTF-8 (a host's GB2312) as shown() shows them, but for
// the bytes from 0x80 up, which are left as they are: they are that encoding's characters.
std::string shownBytes(std::string_view bytes);

// Whether a character is one of Unicode's bidirectional controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), which reorder what a terminal shows around them.
constexpr bool isBidiControl(char32_t c) noexcept {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// A name or key inside a message: 'bytes' in single quotes when shown() leaves it as it is
// and it holds no quote of either kind; otherwise as shown() quotes it.
std::string named(std::string_view bytes);

// A count and its noun, plural but for one: "1 text", "2 texts".
inline std::string plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The C escape of a backslash, a double quote, a tab, an LF or a CR ("\\\\" for '\\'), or
// null for any other byte: what PO strings and quoted names both write.
const char* cEscape(char c) noexcept;

}  // namespace i18nres::tool
