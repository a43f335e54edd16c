/*
 * Checks how TextConverter turns the UTF-8 text of an entry into the encoding a host receives. The
 * first tests fix the expected bytes, outcome and stop offset for chosen texts, including a run of
 * texts through one converter. The later ones need no expected values: they send the same text
 * through a converter with its table and through one held to libiconv, and expectSameAsLibiconv
 * requires equal answers.
 */
#include "convert.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support.hpp"
#include "utf8.hpp"

namespace i18nres {
namespace {

using test::hex;

// Three bytes before conversion and two after, which the length cases below rely on.
const std::string kZhong = hex("E4 B8 AD");  // U+4E2D, D6 D0 in GB2312

std::string repeat(const std::string& piece, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += piece;
  return result;
}

// A text is either converted as a whole or stored exactly as it was read. One emoji after a
// convertible character therefore leaves that character in UTF-8 as well.
TEST(ConvertEntryText, AllOrNothing) {
  // The limit of 511 bytes applies to the converted form: 255 Chinese characters and an "a" are
  // 766 bytes as read but 255 * 2 + 1 = 511 converted, and fit. With 256 characters the result
  // would be 512, so the original 768 bytes are stored. Plain ASCII is held to the same limit.
  struct Case {
    const char* what;
    std::string text;
    std::string stored;
    Conversion conversion;
  } cases[] = {
      {"ASCII stays", "Save as", "Save as", Conversion::Unchanged},
      {"empty stays empty", "", "", Conversion::Unchanged},
      {"CR survives", "OK\r", "OK\r", Conversion::Unchanged},
      {"Chinese", hex("E4 B8 AD E6 96 87"), hex("D6 D0 CE C4"), Conversion::Converted},
      {"overview example", hex("E7 A1 AE E5 AE 9A"), hex("C8 B7 B6 A8"), Conversion::Converted},
      {"mixed", "OK " + kZhong + "\r", "OK " + hex("D6 D0") + "\r", Conversion::Converted},
      {"emoji: whole text as read", kZhong + hex("F0 9F 98 80"), kZhong + hex("F0 9F 98 80"),
       Conversion::Unconvertible},
      {"lone 0xFF", "a" + hex("FF"), "a" + hex("FF"), Conversion::Unconvertible},
      {"truncated sequence", kZhong + hex("E4 B8"), kZhong + hex("E4 B8"), Conversion::Incomplete},
      {"511 converted bytes", repeat(kZhong, 255) + "a", repeat(hex("D6 D0"), 255) + "a",
       Conversion::Converted},
      {"512 converted bytes", repeat(kZhong, 256), repeat(kZhong, 256), Conversion::TooLong},
      {"far too long", repeat(kZhong, 1000), repeat(kZhong, 1000), Conversion::TooLong},
      {"511 ASCII bytes", std::string(511, 'a'), std::string(511, 'a'), Conversion::Unchanged},
      {"512 ASCII bytes", std::string(512, 'a'), std::string(512, 'a'), Conversion::TooLong},
  };
  TextConverter converter;
  for (const Case& c : cases) {
    const ConvertedText converted = converter.convertEntryText(c.text);
    EXPECT_EQ(converted.text, c.stored) << c.what;
    EXPECT_EQ(converted.conversion, c.conversion) << c.what;
  }
}

// The converter serves every text of a file: what one text leaves in its buffer, its
// descriptor or its result must not reach the next.
TEST(ConvertEntryText, EachTextStandsAlone) {
  // The order of the steps matters. The first leaves 200 converted bytes behind for the shorter
  // second one. E4 B8 is followed by AD, which would complete the character if the cut-off
  // sequence were remembered; AD must instead fail by itself at offset 0.
  TextConverter converter;
  struct Step {
    std::string text;
    std::string stored;
    Conversion conversion;
    // Where conversion stopped, in bytes of the text as read: "ab" and one Chinese character put
    // the emoji at 2 + 3 = 5. It is 0 when the text converts.
    std::size_t stopOffset;
  } steps[] = {
      {repeat(kZhong, 100), repeat(hex("D6 D0"), 100), Conversion::Converted, 0},
      {kZhong, hex("D6 D0"), Conversion::Converted, 0},  // shorter than what the buffer holds
      {"ab" + kZhong + hex("F0 9F 98 80") + "z", "ab" + kZhong + hex("F0 9F 98 80") + "z",
       Conversion::Unconvertible, 5},
      {hex("E4 B8"), hex("E4 B8"), Conversion::Incomplete, 0},
      {hex("AD"), hex("AD"), Conversion::Unconvertible, 0},  // no cut-off sequence carries over
      {kZhong + "x", hex("D6 D0") + "x", Conversion::Converted, 0},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const ConvertedText converted = converter.convertEntryText(steps[i].text);
    EXPECT_EQ(converted.text, steps[i].stored) << "step " << i;
    EXPECT_EQ(converted.conversion, steps[i].conversion) << "step " << i;
    EXPECT_EQ(converted.stopOffset, steps[i].stopOffset) << "step " << i;
  }
}

}  // namespace
}  // namespace i18nres

namespace i18nres {
namespace {

// The table must give exactly libiconv's bytes, or leave the text to libiconv.
void expectSameAsLibiconv(TextConverter& table, TextConverter& libiconv, const std::string& text,
                          const std::string& what) {
  const ConvertedText a = table.convertEntryText(text);
  // Copied before the second conversion, so that the comparison does not depend on how long a.text
  // stays valid.
  const std::string aText(a.text);
  const ConvertedText b = libiconv.convertEntryText(text);
  EXPECT_EQ(aText, std::string(b.text)) << what;
  EXPECT_EQ(a.conversion, b.conversion) << what;
  // Compared for failures too: both routes must stop at the same byte, not merely both refuse the
  // text.
  EXPECT_EQ(a.stopOffset, b.stopOffset) << what;
}

// Every encoding whose characters take one or two bytes has a table.
class EveryTableEncoding : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryTableEncoding, TheTableGivesLibiconvsAnswerForEveryCharacter) {
  TextConverter table(GetParam());
  // Same encoding, but kept off the table, so that it can serve as the reference.
  TextConverter libiconv(GetParam(), TextConverter::Route::LibiconvOnly);
  // Takes each value up to U+FFFF, surrogates included, then samples the rest in steps of 0x1001,
  // which gives 256 values and varies their low bits as well.
  for (char32_t c = 0x80; c < 0x110000; c += c < 0x10000 ? 1 : 0x1001) {
    char bytes[4];
    const std::string utf8(bytes, encodeUtf8(c, bytes));
    // Alone, between ASCII, and as a text that only just fits or does not.
    expectSameAsLibiconv(table, libiconv, utf8, "U+" + std::to_string(c));
    expectSameAsLibiconv(table, libiconv, "a" + utf8 + "\r",
                         "U+" + std::to_string(c) + " in ASCII");
    if (c % 97 == 0) {
      // After 509 ASCII bytes, a character that converts to two bytes makes 511 and just fits.
      expectSameAsLibiconv(table, libiconv, std::string(509, 'a') + utf8,
                           "U+" + std::to_string(c) + " at the limit");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ConvertEntryText, EveryTableEncoding,
                         ::testing::Values("GB2312", "CP936", "CP950", "CP932", "CP949", "CP1252"));

TEST(ConvertEntryText, TheTableLeavesMalformedTextsAndTheLimitToLibiconv) {
  TextConverter table;
  // Must name the encoding that a converter made without arguments uses, or the two would rightly
  // differ.
  TextConverter libiconv(kDefaultEncoding, TextConverter::Route::LibiconvOnly);
  // Among these are overlong forms (C0 80), a surrogate (ED A0 80), a value past U+10FFFF (F4 90
  // 80 80), sequences cut off by the end or by an ASCII byte, and a valid character followed by a
  // bad byte. EF BB BF is well formed, but its character U+FEFF has no GB2312 form.
  const char* cases[] = {
      "C0 80", "E0 80 80", "ED A0 80", "F4 90 80 80", "E4 B8",   "E4 B8 41",
      "80",    "FE",       "EF BB BF", "E4 B8 AD FF", "E0 83 A0"};  // the last: U+00E0, which
                                                                    // GB2312 has, overlong
  for (const char* bytes : cases) expectSameAsLibiconv(table, libiconv, hex(bytes), bytes);
  std::string text;
  // Passes the limit on the way: 255 characters give 510 bytes, or 511 with the "a", and 256 give
  // 512. Running on to 260 covers texts clearly beyond it.
  for (int i = 0; i < 260; ++i) {
    text += kZhong;
    expectSameAsLibiconv(table, libiconv, text, std::to_string(i + 1) + " characters");
    expectSameAsLibiconv(table, libiconv, text + "a", std::to_string(i + 1) + " characters, a");
  }
}

}  // namespace
}  // namespace i18nres
