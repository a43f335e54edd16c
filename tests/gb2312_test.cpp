#include "gb2312.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace i18nres::tool {
namespace {

TEST(Gb2312, MeasuresTheWholeFormAndShowsItInUtf8) {
  const std::string zhong = test::hex("E4 B8 AD");
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += zhong;
  EXPECT_EQ(gb2312Length(thousand), 2000u);  // far past any one buffer
  EXPECT_EQ(gb2312Length(""), 0u);
  EXPECT_EQ(gb2312Length(thousand + test::hex("F0 9F 98 80")), std::nullopt);
  EXPECT_EQ(gb2312Length(test::hex("FF")), std::nullopt);
  EXPECT_EQ(gb2312ToUtf8(test::hex("D6 D0") + "a"), zhong + "a");
  EXPECT_EQ(gb2312ToUtf8(test::hex("FF FF")), std::nullopt);
}

TEST(Gb2312, LookalikesComeFromTheConverter) {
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
