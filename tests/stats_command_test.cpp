// i18nres stats, and export --untranslated: what translators measure, and what is left.
#include <gtest/gtest.h>

#include <string>

#include "command_support.hpp"
#include "commands.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

// Words are runs between blanks and punctuation; each Han or kana character is one; Hangul
// is counted by its spaces, as Korean writes them; a markup tag is none.
TEST(Stats, CountsWords) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"", 0},
      {"Save the file", 3},
      {"Password: ", 1},
      {"Words: %d", 2},
      {"\xE5\x8F\xA3\xE4\xBB\xA4:", 2},                          // 口令: two characters
      {"\xE5\xAF\x86\xE7\xA0\x81\xEF\xBC\x9A", 2},               // 密码：
      {"\xE3\x82\xB5\xE3\x83\xB3 OK", 3},                        // サン OK
      {"\xEB\x8B\xAB\xEA\xB8\xB0 \xEC\xA0\x84\xEC\x97\x90", 2},  // 닫기 전에
      {"\xE3\x82\xAC\xE3\x82\x99", 1},                           // カ and a combining voicing mark
      {"See <link>the manual</link> or <a href=\"x\">here</a>", 5},
      {"a < b, <b>bold</b>", 4},  // a lone '<' is a run of its own
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(tool::wordsIn(text), words) << text;
}

TEST(Stats, NamesWhatIsTranslatedMoreThanOneWayAndExportsWhatIsLeft) {
  TempDir dir, po;
  dir.write("lang_.properties", "#a=Password: \n#b=Password: \n#c=Save\n#d=Open\n#e=Save\n");
  dir.write("lang_de.properties", "#c=Sichern\xC2\xA0!\n#e=Sichern !\n");
  dir.write(
      "lang_zh_CN.properties",
      "#a=\xE5\x8F\xA3\xE4\xBB\xA4:\n#b=\xE5\xAF\x86\xE7\xA0\x81:\n#c=\xE4\xBF\x9D\xE5\xAD\x98\n");
  const Outcome stats = cliWithErrors("stats " + dir.str());
  EXPECT_EQ(stats.status, 0);
  EXPECT_NE(stats.out.find("zh_CN: \"Password: \" is translated 2 ways"), std::string::npos)
      << stats.out;
  EXPECT_NE(stats.out.find("zh_CN               3             3        6             1"),
            std::string::npos)
      << stats.out;
  // Two ways that differ only in a no-break space show where they differ.
  EXPECT_NE(stats.out.find(
                "de: \"Save\" is translated 2 ways: \"Sichern !\" (e), \"Sichern\\u00A0!\" (c)"),
            std::string::npos)
      << stats.out;
  // Only the key zh_CN lacks is left to do.
  ASSERT_EQ(cliWithErrors("export --untranslated " + dir.str() + " " + po.str()).status, 0);
  const std::string zh = contents(po.path() / "lang_zh_CN.po");
  EXPECT_NE(zh.find("msgctxt \"d\""), std::string::npos) << zh;
  EXPECT_EQ(zh.find("msgctxt \"a\""), std::string::npos) << zh;
}

}  // namespace
}  // namespace i18nres::test
