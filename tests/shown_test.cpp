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
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace i18nres::tool
