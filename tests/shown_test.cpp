#include "shown.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace i18nres::tool {
namespace {

TEST(Shown, QuotesWhatCouldActOnATerminalOrForgeALine) {
  using test::hex;
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"menu.file", "menu.file"},  // plain names stay as they are
      {"C:\\res\\lang_en.properties", "C:\\res\\lang_en.properties"},
      {"确定", "确定"},
      {"", ""},
      {"a\x1B]0;title\x07z", "\"a\\x1B]0;title\\x07z\""},  // sets a terminal's title
      {"\x1B[2J", "\"\\x1B[2J\""},                         // clears the screen
      {"a\rb\nc\td", "\"a\\rb\\nc\\td\""},
      {"\x7F", "\"\\x7F\""},
      {hex("C2 9B") + "2J", "\"\\xC2\\x9B2J\""},  // CSI as a C1 control
      {"a" + hex("FF") + "b", "\"a\\xFFb\""},     // not UTF-8
      {"\\xFF\x01", "\"\\\\xFF\\x01\""},          // the text \xFF, apart from the byte
      {"say \"hi\"", "\"say \\\"hi\\\"\""},       // a quote would make the quoting ambiguous
      // Bidirectional controls, which would show the name reversed after them.
      {"lang_c" + hex("E2 80 AE") + "txt.exe.properties", "\"lang_c\\u202Etxt.exe.properties\""},
      {hex("E2 81 A6") + "a" + hex("E2 80 8F D8 9C"), "\"\\u2066a\\u200F\\u061C\""},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.bytes), c.shown) << c.shown;
}

// A host's bytes in another encoding keep their characters; what is below 0x80 is shown
// as shown() shows it.
TEST(Shown, KeepsAnotherEncodingsBytesButEscapesItsControls) {
  using test::hex;
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {hex("D6 D0 CE C4"), hex("D6 D0 CE C4")},  // 中文 in GB2312
      {hex("81 9B") + "x", hex("81 9B") + "x"},  // a CP936 character whose trail byte is 0x9B
      {hex("D6 D0") + "\x1B[2J\n", "\"" + hex("D6 D0") + "\\x1B[2J\\n\""},
      {"a\"b\\", "\"a\\\"b\\\\\""},
  };
  for (const auto& c : cases) EXPECT_EQ(shownBytes(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace i18nres::tool
