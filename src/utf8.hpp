// UTF-8: the form the language files are written in.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace i18nres {

// The byte-order mark that some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes the UTF-8 form of a code point below 0x110000 to out, which has room for four
// bytes; returns its length.
std::size_t encodeUtf8(char32_t codePoint, char* out) noexcept;

// Decodes the UTF-8 sequence at offset: its code point and length, or nothing if it is
// malformed or truncated.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view bytes,
                                                           std::size_t offset) noexcept;

// Whether bytes are well-formed UTF-8 throughout: no overlong form, no surrogate, nothing
// past U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view bytes) noexcept;

}  // namespace i18nres
