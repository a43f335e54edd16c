// What an encoding has a form for, as the tools ask it of libiconv, and the lookalikes that
// GB2312 has for characters it lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace i18nres::tool {

// Converts all of in from one encoding to another, as libiconv names them, or gives
// nothing when a byte does not convert or would be replaced.
std::optional<std::string> convertAll(const char* to, const char* from, std::string_view in);

// What GB2312 holds in place of a character it lacks, as Windows sees it.
struct Lookalike {
  char32_t codePoint;  // the character GB2312 has at that code
  std::uint16_t code;  // its GB2312 code, high byte first
};

// For a character that has no GB2312 form: the GB2312 character at the code that code page
// 936 gives it, when that code lies in GB2312's range and GB2312 maps it to another
// character. Windows shows that code as the character asked about, so that character is
// what the translator meant. Both answers come from the converter, not from a table here.
std::optional<Lookalike> gb2312Lookalike(char32_t codePoint);

// A text with each character that has a lookalike replaced by it, and how many of each
// character were.
struct Replaced {
  std::string text;
  std::map<char32_t, std::size_t> replacedCounts;  // by the character replaced
};

// What i18nres fix makes of a UTF-8 text that does not convert: its lookalikes replaced,
// when there are any and the text then converts to GB2312; nothing otherwise. Bytes that
// are not UTF-8 stay as they are.
std::optional<Replaced> fixLookalikes(std::string_view text);

// Whether encoding has a form for the character, as libiconv answers (remembered).
bool hasForm(char32_t codePoint, const std::string& encoding);

// The length of the whole form of a UTF-8 text in encoding, however long; nothing when
// some part of it has none or the converter cannot be opened.
std::optional<std::size_t> encodedLength(std::string_view utf8, const std::string& encoding);

// Whether encoding is GB2312 itself, whose lookalikes the tools know.
bool isGb2312(const std::string& encoding);

// The UTF-8 form of a code point.
std::string utf8Of(char32_t codePoint);

// A character as findings name it, such as "U+2014 '—'".
std::string codePointName(char32_t codePoint);

// A character as a summary shows it: itself, or its code (U+00A0) where it would not be
// seen (a space other than ASCII's, a format or control character).
std::string shownCharacter(char32_t codePoint);

// A lookalike as findings name it, such as "U+2015 '―' (A1AA)".
std::string lookalikeName(const Lookalike& lookalike);

}  // namespace i18nres::tool
