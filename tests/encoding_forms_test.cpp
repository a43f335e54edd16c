#include "encoding_forms.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace i18nres::tool {
namespace {

TEST(EncodingForms, MeasuresTheWholeFormAndConvertsAllOrNothing) {
  const std::string zhong = test::hex("E4 B8 AD");
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += zhong;
  EXPECT_EQ(encodedLength(thousand, "GB2312"), 2000u);  // far past any one buffer
  EXPECT_EQ(encodedLength("", "GB2312"), 0u);
  EXPECT_EQ(encodedLength(thousand + test::hex("F0 9F 98 80"), "GB2312"), std::nullopt);
  EXPECT_EQ(encodedLength(test::hex("FF"), "GB2312"), std::nullopt);
  EXPECT_EQ(convertAll("UTF-8", "GB2312", test::hex("D6 D0") + "a"), zhong + "a");
  EXPECT_EQ(convertAll("UTF-8", "GB2312", test::hex("FF FF")), std::nullopt);
  // Output that grows past its first room: each GB2312 pair is three bytes of UTF-8.
  std::string pairs;
  for (int i = 0; i < 1000; ++i) pairs += test::hex("D6 D0");
  EXPECT_EQ(convertAll("UTF-8", "GB2312", pairs), thousand);
  EXPECT_EQ(convertAll("UTF-8", "GB2312", pairs + test::hex("FF")), std::nullopt);
  // And past half as much again: each ISO-8859-1 byte of e acute is two of UTF-8.
  std::string latin, latinInUtf8;
  for (int i = 0; i < 1000; ++i) latin += test::hex("E9"), latinInUtf8 += test::hex("C3 A9");
  EXPECT_EQ(convertAll("UTF-8", "ISO-8859-1", latin), latinInUtf8);
}

TEST(EncodingForms, LookalikesComeFromTheConverter) {
  // The two marks that Chinese input methods type and code page 936 maps into GB2312.
  const auto dash = gb2312Lookalike(0x2014);
  ASSERT_TRUE(dash);
  EXPECT_EQ(dash->codePoint, 0x2015u);
  EXPECT_EQ(dash->code, 0xA1AA);
  const auto dot = gb2312Lookalike(0x00B7);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->codePoint, 0x30FBu);
  EXPECT_EQ(dot->code, 0xA1A4);
  // Characters GB2312 has, or that code page 936 puts outside its range, have none.
  for (const char32_t c :
       {char32_t{0x4E2D}, char32_t{0x2015}, char32_t{0x20AC}, char32_t{0x1F600}, char32_t{'a'}}) {
    EXPECT_FALSE(gb2312Lookalike(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace i18nres::tool
