#include "convert.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace i18nres {
namespace {

using test::hex;

const std::string kZhong = hex("E4 B8 AD");  // U+4E2D, D6 D0 in GB2312

std::string repeat(const std::string& piece, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += piece;
  return result;
}

TEST(ConvertEntryText, AllOrNothing) {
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
      {"converted up to a NUL", kZhong + std::string(1, '\0') + hex("FF"), hex("D6 D0"),
       Conversion::Converted},
      {"511 converted bytes", repeat(kZhong, 255) + "a", repeat(hex("D6 D0"), 255) + "a",
       Conversion::Converted},
      {"512 converted bytes", repeat(kZhong, 256), repeat(kZhong, 256), Conversion::TooLong},
      {"far too long", repeat(kZhong, 1000), repeat(kZhong, 1000), Conversion::TooLong},
      {"511 ASCII bytes", std::string(511, 'a'), std::string(511, 'a'), Conversion::Unchanged},
      {"512 ASCII bytes", std::string(512, 'a'), std::string(512, 'a'), Conversion::TooLong},
  };
  TextConverter converter;
  for (const Case& c : cases) {
    Conversion conversion;
    EXPECT_EQ(converter.convertEntryText(c.text, conversion), c.stored) << c.what;
    EXPECT_EQ(conversion, c.conversion) << c.what;
  }
}

TEST(ConvertEntryText, NoStateCarriesFromOneTextToTheNext) {
  TextConverter converter;
  Conversion conversion;
  converter.convertEntryText(hex("E4 B8"), conversion);
  ASSERT_EQ(conversion, Conversion::Incomplete);
  EXPECT_EQ(converter.convertEntryText(hex("AD"), conversion), hex("AD"));
  EXPECT_EQ(conversion, Conversion::Unconvertible);
  EXPECT_EQ(converter.convertEntryText(kZhong, conversion), hex("D6 D0"));
}

TEST(ConvertEntryText, ReportsWhereAFailureStopped) {
  TextConverter converter;
  Conversion conversion;
  converter.convertEntryText("ab" + kZhong + hex("F0 9F 98 80") + "z", conversion);
  EXPECT_EQ(converter.stopOffset(), 5u);
  std::size_t length = 0;
  ASSERT_TRUE(converter.measure(repeat(kZhong, 1000), length));
  EXPECT_EQ(length, 2000u);
  EXPECT_FALSE(converter.measure(hex("FF"), length));
}

}  // namespace
}  // namespace i18nres
