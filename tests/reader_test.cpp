#include "reader.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support.hpp"

namespace i18nres {
namespace {

using Entries = std::map<std::string, std::string>;
using test::hex;

Entries read(std::string_view bytes) {
  LanguageTable table;
  readLanguageFile(bytes, table);
  Entries entries;
  for (std::string_view key : table.keys())
    entries[std::string(key)] = std::string(*table.find(key));
  return entries;
}

TEST(LanguageFromFileName, TakesWhatFollowsTheFirstUnderscoreBeforeTheLastDot) {
  struct Case {
    const char* name;
    std::optional<std::string_view> language;
  } cases[] = {
      {"lang_zh_CN.properties", "zh_CN"},
      {"lang_en.US.properties", "en.US"},
      {"a.b_c.properties", "c"},
      {"lang_.properties", ""},
      {"strings_en", "en"},
      {"LANG_EN.PROPERTIES", "EN"},
      {"lang_en.properties.bak", "en.properties"},
      {"lang.properties", std::nullopt},
      {"readme.txt", std::nullopt},
      {"a_b.c_d", "b"},
      {"", std::nullopt},
      {"_", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(languageFromFileName(c.name), c.language) << c.name;
}

TEST(ReadLanguageFile, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    Entries entries;
  } cases[] = {
      {"first key wins, non-entries ignored", "#a=1\n#a=2\na=3\n", {{"a", "1"}}},
      {"empty key", "#=x\n", {{"", "x"}}},
      {"nothing is trimmed", "# title = x\n", {{" title ", " x"}}},
      {"text keeps further '='", "#title=Save as=Copy\r\n", {{"title", "Save as=Copy\r"}}},
      {"blank before '#' is no entry", " #a=1\n\t#b=2\n#c=3", {{"c", "3"}}},
      {"byte-order mark hides the first line", hex("EF BB BF") + "#a=1\n#b=2\n", {{"b", "2"}}},
      {"CR LF keeps the CR in texts only", "#a=1\r\n#b=\r\n", {{"a", "1\r"}, {"b", "\r"}}},
      {"no final LF", "#a=1\n#b=2", {{"a", "1"}, {"b", "2"}}},
      {"a line without '=' is skipped", "#lonely\n#a=1\n", {{"a", "1"}}},
      {"CR alone separates nothing", "#a=1\r#b=2\n", {{"a", "1\r#b=2"}}},
      {"empty lines and empty file", "\n\n\n", {}},
      {"empty text", "#a=\n", {{"a", ""}}},
      {"key of any bytes", "#\xff\xfe=x\n", {{"\xff\xfe", "x"}}},
      {"texts are converted", "#zh=" + hex("E4 B8 AD E6 96 87"), {{"zh", hex("D6 D0 CE C4")}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.bytes), c.entries) << c.what;
  EXPECT_EQ(read(""), Entries{});
}

TEST(ReadLanguageFile, KeysAndTextsMayHoldNulBytes) {
  LanguageTable table;
  readLanguageFile(std::string("#k\0ey=te\0xt\n#plain=ab\0", 23), table);
  EXPECT_EQ(table.find(std::string("k\0ey", 4)), "te");  // converted up to the NUL
  EXPECT_EQ(table.find("plain"), "ab");
}

// Records what the reader reports, as the checker sees it.
class Recorder : public LoadObserver {
 public:
  void onSkippedLine(std::size_t line, std::string_view, LineKind kind) override {
    log += "skip " + std::to_string(line) + (kind == LineKind::NoEquals ? " no=" : "") + "\n";
  }
  void onEntry(std::size_t line, std::string_view key, std::string_view, Conversion conversion,
               std::size_t, bool added) override {
    log += "entry " + std::to_string(line) + " " + std::string(key) +
           (handsOutGb2312(conversion) ? "" : " raw") + (added ? "" : " dup") + "\n";
  }
  std::string log;
};

TEST(ReadLanguageFile, ReportsEveryLineToAnObserver) {
  LanguageTable table;
  Recorder recorder;
  readLanguageFile("#a=1\nplain\n#b\n#a=2\n#c=" + hex("FF"), table, &recorder);
  EXPECT_EQ(recorder.log, "entry 1 a\nskip 2\nskip 3 no=\nentry 4 a dup\nentry 5 c raw\n");
}

}  // namespace
}  // namespace i18nres
