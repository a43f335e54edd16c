// i18nres get, run as a user runs it.
#include <gtest/gtest.h>

#include <string>

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

// Without --utf8 the stored bytes come out with nothing added, not even a line end; with it the
// text is shown in UTF-8 and a newline follows. A key without a text prints nothing and exits 1.
// The CR that ends menu.edit is part of its text and stays before that newline.
TEST(GetCommand, PrintsExactlyWhatAHostReceives) {
  struct Case {
    std::string arguments;
    int status;
    std::string out;
  } cases[] = {
      {"get " + fixturePath("res") + " zh_CN ok", 0, hex("C8 B7 B6 A8")},
      {"get --utf8 " + fixturePath("res") + " zh_CN ok", 0, hex("E7 A1 AE E5 AE 9A") + "\n"},
      {"get " + fixturePath("res") + " de fallback_only", 0, "from the fallback"},
      {"get " + fixturePath("res") + " en fallback_only", 1, ""},
      {"get " + fixturePath("res") + " '' ok", 0, "OK"},
      {"get --utf8 " + examples("broken") + " zh_CN menu.edit", 0,
       hex("E7 BC 96 E8 BE 91 20 E2 9C 8D 0D") + "\n"},  // already UTF-8: shown as it is
  };
  for (const Case& c : cases) {
    const Outcome result = cli(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.out, c.out) << c.arguments;
  }
}

// To a pipe or a file get writes the host's bytes exactly; to a terminal (script(1) gives
// it one) their control characters are escaped, so that a text cannot retitle or clear it.
TEST(GetCommand, ATerminalSeesATextsControlCharactersEscaped) {
  TempDir dir;
  dir.write("lang_en.properties", "#t=a\x1B]0;owned\x07z\n");
  EXPECT_EQ(cli("get " + dir.str() + " en t").out, "a\x1B]0;owned\x07z");
  for (const std::string options : {"", "--utf8 "}) {
    const Outcome shown = shell("script -qec '" + std::string(I18NRES_CLI) + " get " + options +
                                dir.str() + " en t' /dev/null");
    EXPECT_EQ(shown.status, 0) << options;
    EXPECT_EQ(shown.out.find('\x1B'), std::string::npos) << options << shown.out;
    EXPECT_NE(shown.out.find("\"a\\x1B]0;owned\\x07z\""), std::string::npos) << shown.out;
  }
}

}  // namespace
}  // namespace i18nres::test
