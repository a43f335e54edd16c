// UTF-8: the form the language files are written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace i18nres {

// The byte-order mark that some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes the UTF-8 form of a code point below 0x110000 to out, which has room for four
// bytes; returns its length.
std::size_t encodeUtf8(char32_t codePoint, char* out) noexcept;

// The UTF-8 form of UTF-16 units; nothing when they hold a lone surrogate, which no
// character is.
std::optional<std::string> utf8FromUtf16(std::u16string_view units);

// What decodeNextUtf8 gives for a sequence that is malformed or cut short.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The one UTF-8 decoder. Decodes the sequence at p, which is before end: gives its code
// point and moves p past it, or gives kNotUtf8 and leaves p where it was when the sequence
// is overlong, a surrogate, past U+10FFFF or cut short by end. Inline: conversions run it
// over every character of every text they load.
[[gnu::always_inline]] inline char32_t decodeNextUtf8(const unsigned char*& p,
                                                      const unsigned char* end) noexcept {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    ++p;
    return lead;
  }
  const auto left = end - p;
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left < 2 || (p[1] & 0xC0) != 0x80) return kNotUtf8;
    const char32_t c = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    p += 2;
    return c;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return kNotUtf8;
    const char32_t c = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return kNotUtf8;
    p += 3;
    return c;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
      return kNotUtf8;
    const char32_t c =
        (lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    if (c < 0x10000 || c > 0x10FFFF) return kNotUtf8;
    p += 4;
    return c;
  }
  return kNotUtf8;
}

// Decodes the UTF-8 sequence at offset: its code point and length, or nothing if it is
// malformed or truncated.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view bytes,
                                                           std::size_t offset) noexcept;

// The length of the invalid sequence at p, which decodeNextUtf8 refused, as Windows' own
// decoder (MultiByteToWideChar) reads it: a lead byte with the continuation bytes after it
// as far as they could still make a character (a sequence cut short), or a lead byte and
// a continuation byte that cannot follow it (an overlong form, a surrogate, past
// U+10FFFF), or else the byte alone. Each is one U+FFFD in UTF-16.
std::size_t invalidSequenceLength(const unsigned char* p, const unsigned char* end) noexcept;

// Widens eight ASCII bytes (word, as read from memory) into eight UTF-16 units at out, by
// spreading each byte into sixteen bits: a few instructions, where a loop of eight is sixteen
// loads and stores. Every target of the library is little-endian: a unit's low byte first.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "units are spread in little-endian order");
[[gnu::always_inline]] inline void widenAscii(std::uint64_t word, char16_t* out) noexcept {
  const auto spread = [](std::uint64_t x) {
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    return (x | x << 8) & 0x00FF00FF00FF00FFull;
  };
  const std::uint64_t low = spread(word & 0xFFFFFFFFull);
  const std::uint64_t high = spread(word >> 32);
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + 4, &high, sizeof high);
}

// Where the next eight bytes at p, before end, are all ASCII: widens them to out and moves
// both past them, true; else false, and nothing moves.
[[gnu::always_inline]] inline bool widenEightAscii(const unsigned char*& p,
                                                   const unsigned char* end,
                                                   char16_t*& out) noexcept {
  if (end - p < 8) return false;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if ((word & 0x8080808080808080ull) != 0) return false;
  widenAscii(word, out);
  p += 8;
  out += 8;
  return true;
}

// Decodes the sequence at p, which is before end, and moves p past it, handing its UTF-16
// units to put: a surrogate pair beyond the Basic Multilingual Plane, and U+FFFD for an
// invalid sequence.
template <typename Put>
[[gnu::always_inline]] inline void putNextUtf16(const unsigned char*& p, const unsigned char* end,
                                                Put&& put) noexcept {
  const char32_t c = decodeNextUtf8(p, end);
  if (c == kNotUtf8) {
    put(char16_t{0xFFFD});
    p += invalidSequenceLength(p, end);
  } else if (c < 0x10000) {
    put(static_cast<char16_t>(c));
  } else {
    put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
}

// Decodes bytes as UTF-8, handing each UTF-16 unit to put: a surrogate pair beyond the
// Basic Multilingual Plane, and U+FFFD for each invalid sequence.
template <typename Put>
void forEachUtf16Unit(std::string_view bytes, Put&& put) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) putNextUtf16(p, end, put);
}

// The number of UTF-16 units of bytes decoded as UTF-8, each invalid sequence counting as
// one U+FFFD; at most bytes.size().
std::size_t utf16Length(std::string_view bytes) noexcept;

// Writes bytes decoded as UTF-8 to out, which has room for utf16Length(bytes) units, each
// invalid sequence as U+FFFD; returns the number of units.
std::size_t toUtf16(std::string_view bytes, char16_t* out) noexcept;

// Characters in bytes, counting every byte that does not continue a UTF-8 sequence (so a
// stray byte counts as one, as editors show it).
std::size_t utf8Characters(std::string_view bytes) noexcept;

// Whether bytes are the start of a UTF-8 sequence that their end cut short: a lead byte
// followed by continuation bytes only.
bool isCutShortSequence(std::string_view bytes) noexcept;

// Whether bytes are well-formed UTF-8 throughout: no overlong form, no surrogate, nothing
// past U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view bytes) noexcept;

}  // namespace i18nres
