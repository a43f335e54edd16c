#include "convert.hpp"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "iconv_call.hpp"
#include "utf8.hpp"

namespace i18nres {

namespace {

// Whether every byte is below 0x80, eight at a time.
bool isAscii(std::string_view text) noexcept {
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

constexpr std::size_t kCodePoints = 0x10000;

// Asks libiconv for the GB2312 form of every code point below 0x10000. An entry holds a
// two-byte answer, high byte first, or 0 where libiconv refuses the character, answers
// with anything but two bytes, or converts it irreversibly. Null when libiconv does not
// keep ASCII as it is (the ASCII shortcut relies on that) or memory is short.
std::unique_ptr<std::uint16_t[]> buildTable() noexcept {
  std::unique_ptr<std::uint16_t[]> table(new (std::nothrow) std::uint16_t[kCodePoints]);
  if (!table) return nullptr;
  const IconvDescriptor descriptor("gb2312", "UTF-8");
  if (!descriptor) return nullptr;
  const iconv_t cd = descriptor.get();
  bool sound = true;
  for (char32_t c = 0; c < kCodePoints; ++c) {
    table[c] = 0;
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char utf8[4];
    char gb[8];
    const char* in = utf8;
    std::size_t inLeft = encodeUtf8(c, utf8);
    char* out = gb;
    std::size_t outLeft = sizeof gb;
    resetConversion(cd);
    const std::size_t result = convertBytes(cd, &in, &inLeft, &out, &outLeft);
    const std::size_t written = sizeof gb - outLeft;
    if (c < 0x80) {
      sound = sound && result == 0 && written == 1 && gb[0] == static_cast<char>(c);
    } else if (result == 0 && inLeft == 0 && written == 2) {
      table[c] = static_cast<std::uint16_t>(static_cast<unsigned char>(gb[0]) << 8 |
                                            static_cast<unsigned char>(gb[1]));
    }
  }
  if (!sound) return nullptr;
  return table;
}

// The table, built at the first file load of the process and kept until the library is
// unloaded; null when it could not be built.
const std::uint16_t* gb2312Table() noexcept {
  static const std::unique_ptr<std::uint16_t[]> table = buildTable();
  return table.get();
}

// Converts text through the table into out (kBufferSize bytes); returns the length, or
// nothing when a character is not in it (or is not well-formed UTF-8 below U+10000) or
// the form would leave no byte of out unwritten.
std::optional<std::size_t> convertThroughTable(const std::uint16_t* table, std::string_view text,
                                               char* out) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  std::size_t length = 0;
  constexpr std::size_t kRoom = TextConverter::kBufferSize - 1;
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (length == kRoom) return std::nullopt;
      out[length++] = static_cast<char>(lead);
      ++p;
      continue;
    }
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      c = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
               (p[2] & 0xC0) == 0x80) {
      c = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      if (c < 0x800) return std::nullopt;  // overlong; the table holds 0 for surrogates
      p += 3;
    } else {
      return std::nullopt;
    }
    const std::uint16_t code = table[c];
    if (code == 0 || kRoom - length < 2) return std::nullopt;
    out[length++] = static_cast<char>(code >> 8);
    out[length++] = static_cast<char>(code & 0xFF);
  }
  return length;
}

}  // namespace

TextConverter::TextConverter(Route route)
    : buffer_(new char[kBufferSize]),
      descriptor_("gb2312", "UTF-8"),
      table_(route == Route::TableFirst && descriptor_ ? gb2312Table() : nullptr) {}

ConvertedText TextConverter::convertEntryText(std::string_view text) {
  // ASCII is its own GB2312 form: skip the converter, but keep its length limit.
  if (isAscii(text)) {
    if (text.size() < kBufferSize) return {text, Conversion::Unchanged};
    return {text, Conversion::TooLong, kBufferSize - 1};
  }
  if (!descriptor_) return {text, Conversion::NoConverter};
  if (table_ != nullptr) {
    if (const auto length = convertThroughTable(table_, text, buffer_.get())) {
      return {std::string_view(buffer_.get(), *length), Conversion::Converted};
    }
  }
  return convertWithLibiconv(text);
}

ConvertedText TextConverter::convertWithLibiconv(std::string_view text) {
  const iconv_t cd = descriptor_.get();
  // Insurance for a stateful converter put in libiconv's place: every text starts afresh.
  resetConversion(cd);

  const char* in = text.data();
  std::size_t inLeft = text.size();
  char* out = buffer_.get();
  std::size_t outLeft = kBufferSize;
  const std::size_t result = convertBytes(cd, &in, &inLeft, &out, &outLeft);
  const auto stop = static_cast<std::size_t>(in - text.data());

  if (result == kIconvFailed) {
    const Conversion failure = errno == EINVAL  ? Conversion::Incomplete
                               : errno == E2BIG ? Conversion::TooLong
                                                : Conversion::Unconvertible;
    return {text, failure, stop};
  }
  if (result != 0) return {text, Conversion::Irreversible, stop};
  if (outLeft == 0) return {text, Conversion::TooLong, stop};
  // Only what this text wrote: the buffer is not cleared between texts.
  return {std::string_view(buffer_.get(), kBufferSize - outLeft), Conversion::Converted};
}

}  // namespace i18nres
