#include "utf8.hpp"

#include <cstdint>
#include <cstring>

namespace i18nres {

std::optional<std::string> utf8FromUtf16(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xE000) {
      const bool paired =
          c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
      if (!paired) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    char form[4];
    bytes.append(form, encodeUtf8(c, form));
  }
  return bytes;
}

std::size_t encodeUtf8(char32_t c, char* out) noexcept {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view bytes,
                                                           std::size_t offset) noexcept {
  if (offset >= bytes.size()) return std::nullopt;
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* p = begin + offset;
  const char32_t c = decodeNextUtf8(p, begin + bytes.size());
  if (c == kNotUtf8) return std::nullopt;
  return std::make_pair(c, static_cast<std::size_t>(p - begin) - offset);
}

std::size_t invalidSequenceLength(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char lead = p[0];
  std::size_t length;                     // of a whole sequence
  unsigned char low = 0x80, high = 0xBF;  // what the second byte may be
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // not overlong
    if (lead == 0xED) high = 0x9F;  // not a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // not overlong
    if (lead == 0xF4) high = 0x8F;  // not past U+10FFFF
  } else {
    return 1;
  }
  if (end - p < 2 || (p[1] & 0xC0) != 0x80) return 1;
  // A second byte that continues a sequence but cannot follow this lead (an overlong
  // form, a surrogate, past U+10FFFF) ends the sequence with it, as Windows reads it.
  if (p[1] < low || p[1] > high) return 2;
  std::size_t taken = 2;
  while (taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) ++taken;
  return taken;
}

std::size_t utf16Length(std::string_view bytes) noexcept {
  std::size_t units = 0;
  forEachUtf16Unit(bytes, [&units](char16_t) { ++units; });
  return units;
}

std::size_t toUtf16(std::string_view bytes, char16_t* out) noexcept {
  // Eight ASCII bytes at a time, widened as they are (most texts are mostly ASCII, or
  // have runs of it), then the rest a sequence at a time.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  char16_t* const first = out;
  while (p < end) {
    while (widenEightAscii(p, end, out)) {
    }
    if (p == end) break;
    putNextUtf16(p, end, [&out](char16_t unit) { *out++ = unit; });  // then one sequence
  }
  return static_cast<std::size_t>(out - first);
}

std::size_t utf8Characters(std::string_view bytes) noexcept {
  std::size_t count = 0;
  for (const char c : bytes) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool isCutShortSequence(std::string_view bytes) noexcept {
  if (bytes.empty()) return false;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

bool isValidUtf8(std::string_view bytes) noexcept {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto decoded = decodeUtf8(bytes, i);
    if (!decoded) return false;
    i += decoded->second;
  }
  return true;
}

}  // namespace i18nres
