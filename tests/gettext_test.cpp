// export and import, the gettext side of the tools, as translators use them with
// gettext's own tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "command_support.hpp"
#include "gettext.hpp"
#include "po.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

using namespace std::string_literals;

// The texts of a PO file by key.
std::map<std::string, std::string> translations(const std::filesystem::path& po) {
  std::map<std::string, std::string> texts;
  for (const auto& message : tool::readPo(contents(po)).messages) {
    if (message.hasContext && !message.obsolete) texts[message.context] = message.text;
  }
  return texts;
}

TEST(RoundTrip, ExportIsCleanPoAndAnUnchangedImportChangesNoByte) {
  TempDir dir, po;
  writeResources(dir);
  // A CR in a text that is a msgid's source.
  dir.write("lang_.properties", "#ok=OK\r\n#title=Save as\n#quote=Say \"hi\"\\n\n");
  dir.write("lang_en.properties", "#ok=OK\n#bad=\xFF\n#nul=a\0b\n"s);
  const Outcome exported = cliWithErrors("export " + dir.str() + " " + po.str());
  ASSERT_EQ(exported.status, 0) << exported.out;
  EXPECT_NE(
      exported.out.find("lang_en.properties:2: warning: the text of 'bad' is not valid UTF-8"),
      std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("lang_en.properties:3: warning: the text of 'nul' holds a NUL byte"),
            std::string::npos);
  for (const char* name : {"lang_.po", "lang_en.po", "lang_zh_CN.po", "template.pot"}) {
    const Outcome checked = shell("msgfmt -c -o /dev/null " + (po.path() / name).string());
    EXPECT_EQ(checked.status, 0) << name;
    EXPECT_EQ(checked.out, "") << name;  // not one warning
  }
  const auto zh = translations(po.path() / "lang_zh_CN.po");
  EXPECT_EQ(zh.at("title"), "另存为\r");  // a CR is said as \r, and comes back
  EXPECT_EQ(zh.at("quote"), "");          // zh_CN lacks it
  // The template holds the program's keys, the fallback's; en's others are obsolete.
  EXPECT_EQ(translations(po.path() / "template.pot").size(), 3u);
  // msgcat and msgmerge warn of a CR in a msgid, so the source's CR stays out of it.
  for (const auto& message : tool::readPo(contents(po.path() / "template.pot")).messages) {
    if (message.context == "ok") {
      EXPECT_EQ(message.id, "OK");
    }
  }

  std::map<std::string, std::string> before;
  for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
    before[file.path().filename().string()] = contents(file.path());
  }
  const Outcome imported = cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_*.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  // One summary line a PO file, each with nothing taken.
  EXPECT_EQ(imported.out, po.str() + "/lang_.po: 0 updated, 0 added, 3 unchanged\n" + po.str() +
                              "/lang_en.po: 0 updated, 0 added, 1 unchanged\n" + po.str() +
                              "/lang_zh_CN.po: 0 updated, 0 added, 2 unchanged\n");
  for (const auto& [name, bytes] : before) EXPECT_EQ(contents(dir.path() / name), bytes) << name;
}

TEST(RoundTrip, EditsMadeWithGettextsToolsReachTheHost) {
  TempDir dir, po;
  writeResources(dir);
  ASSERT_EQ(cliWithErrors("export " + dir.str() + " " + po.str()).status, 0);
  const std::string zh = (po.path() / "lang_zh_CN.po").string();
  // msgmerge with the template keeps every translation.
  ASSERT_EQ(
      shell("msgmerge -q -o " + po.str() + "/merged.po " + zh + " " + po.str() + "/template.pot")
          .status,
      0);
  EXPECT_EQ(translations(po.path() / "merged.po"), translations(zh));
  // An edit with msgfilter, and a new translation with msgcat's help, come back.
  ASSERT_EQ(shell("msgfilter -i " + zh + " -o " + zh + ".new sed -e s/确定/好/").status, 0);
  ASSERT_EQ(shell("mv " + zh + ".new " + zh).status, 0);
  po.write("lang_fr.po",
           "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           "msgctxt \"ok\"\nmsgid \"OK\"\nmsgstr \"D'accord\"\n\n"
           "#, fuzzy\nmsgctxt \"title\"\nmsgid \"Save as\"\nmsgstr \"Enregistrer\"\n\n"
           "msgctxt \"quote\"\nmsgid \"Say\"\nmsgstr \"\"\n\n"
           "msgctxt \"two\"\nmsgid \"Two\"\nmsgstr \"deux\\nlignes\"\n\n"
           "#~ msgctxt \"old\"\n#~ msgid \"Old\"\n#~ msgstr \"vieux\"\n");
  ASSERT_EQ(shell("msgcat -o " + po.str() + "/lang_fr.po " + po.str() + "/lang_fr.po").status, 0);
  const Outcome imported =
      cliWithErrors("import --verbose " + dir.str() + " " + zh + " " + po.str() + "/lang_fr.po");
  EXPECT_EQ(imported.status, 1) << imported.out;  // translations with a text were skipped
  EXPECT_NE(imported.out.find("lang_fr.po: 0 updated, 1 added, 0 unchanged; skipped: 1 fuzzy, 1 "
                              "obsolete, 1 invalid\n"),
            std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find("lang_zh_CN.properties:2: imported: the text of 'ok'"),
            std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find("warning: the text of 'two' holds a line break"), std::string::npos);
  EXPECT_EQ(cliWithErrors("get --utf8 " + dir.str() + " zh_CN ok").out, "好\n");
  EXPECT_EQ(cliWithErrors("get --utf8 " + dir.str() + " fr ok").out, "D'accord\n");
  // Everything else of the file stays, duplicate and CR included.
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"),
            "# comment\n#ok=好\n#title=另存为\r\n  #x=1\n#ok=dup\n");
  EXPECT_EQ(contents(dir.path() / "lang_fr.properties"), "#ok=D'accord\n");
}

// gettext names a PO file after its language alone (zh_CN.po), and the library's rule
// would take "CN" from that name: such a name counts only when the header agrees.
// A message whose source text has printf conversions is marked c-format, so that msgfmt -c
// checks its translations; one whose conversions differ then fails it.
TEST(RoundTrip, ConversionsAreCFormatForMsgfmt) {
  TempDir dir, po;
  dir.write("lang_.properties", "#n=Words: %d\n#pct=50% done\n");
  dir.write("lang_zh_CN.properties", "#n=\xE5\xAD\x97 %d\n#pct=50%\n");
  dir.write("lang_ja.properties", "#n=%s\n");
  ASSERT_EQ(cliWithErrors("export " + dir.str() + " " + po.str()).status, 0);
  const std::string zh = contents(po.path() / "lang_zh_CN.po");
  EXPECT_NE(zh.find("#, c-format\nmsgctxt \"n\""), std::string::npos) << zh;
  EXPECT_EQ(zh.find("#, c-format\nmsgctxt \"pct\""), std::string::npos) << zh;
  EXPECT_EQ(shell("msgfmt -c -o /dev/null " + (po.path() / "lang_zh_CN.po").string()).status, 0);
  const Outcome ja = shell("msgfmt -c -o /dev/null " + (po.path() / "lang_ja.po").string());
  EXPECT_NE(ja.status, 0);
  EXPECT_NE(ja.out.find("format specifications"), std::string::npos) << ja.out;
}

// The program's keys are the fallback's: the template holds those only, and a key that the
// program dropped is obsolete in each PO file; import leaves it out, and exits 0.
TEST(RoundTrip, KeysTheFallbackLacksAreObsolete) {
  TempDir dir, po;
  dir.write("lang_.properties", "#a=A\n#b=B\n");
  dir.write("lang_zh_CN.properties", "#a=1\n#b=2\n#gone=3\n");
  const Outcome exported = cliWithErrors("export " + dir.str() + " " + po.str());
  ASSERT_EQ(exported.status, 0) << exported.out;
  EXPECT_NE(exported.out.find("1 key of other languages is not in the source language"),
            std::string::npos)
      << exported.out;
  EXPECT_EQ(translations(po.path() / "template.pot").size(), 2u);
  const std::string zh = contents(po.path() / "lang_zh_CN.po");
  EXPECT_NE(zh.find("\n#~ msgctxt \"gone\"\n#~ msgid \"gone\"\n#~ msgstr \"3\"\n"),
            std::string::npos)
      << zh;
  EXPECT_EQ(shell("msgfmt -c -o /dev/null " + (po.path() / "lang_zh_CN.po").string()).status, 0);
  const std::string before = contents(dir.path() / "lang_zh_CN.properties");
  const Outcome imported =
      cliWithErrors("import " + dir.str() + " " + (po.path() / "lang_zh_CN.po").string());
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_NE(imported.out.find("2 unchanged; skipped: 1 obsolete"), std::string::npos)
      << imported.out;
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"), before);
  EXPECT_NE(cli("check " + dir.str()).out.find("not in the fallback language"), std::string::npos);
}

TEST(PoLanguage, ComesFromTheNameByTheLibrarysRuleOrFromANameTheHeaderConfirms) {
  struct Case {
    const char* name;
    const char* header;  // the Language field, or null for none
    std::optional<std::string> language;
  } cases[] = {
      {"lang_zh_CN.po", nullptr, "zh_CN"},
      {"lang_zh_CN.po", "zh_CN", "zh_CN"},
      {"LANG_de.po", "", "de"},
      {"lang_.po", "und", ""},
      {"lang_zh_CN.po", "zh_TW", std::nullopt},
      {"zh_CN.po", "zh_CN", "zh_CN"},
      {"zh_CN.po", nullptr, std::nullopt},
      {"messages.po", "", std::nullopt},
      // Spellings of one language, as the library's choice of a language takes them.
      {"zh-TW.po", "zh_TW", "zh-TW"},
      {"zh-Hans.po", "zh_Hans", "zh-Hans"},
      {"zh-CN.po", "zh_CN", "zh-CN"},
      {"ko_KR.po", "ko", "ko_KR"},
      {"fr.po", "fr_FR", "fr"},
      {"ja-JP.po", "ja", "ja-JP"},
      {"lang_zh_CN.po", "zh-Hans", "zh_CN"},
      {"pt_BR.po", "pt", "pt_BR"},
      // Not one language, nor a tag alone.
      {"zh.po", "zh_TW", std::nullopt},
      {"lang_zh_CN.po", "zh_TW", std::nullopt},
      {"fr.po", "de", std::nullopt},
      {"fr,de.po", "de", std::nullopt},
      {"zh_TW.UTF-8.po", "zh_TW", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (c.header != nullptr) po += "\"Language: " + std::string(c.header) + "\\n\"\n";
    std::string why;
    EXPECT_EQ(tool::poLanguage(c.name, tool::readPo(po), why), c.language) << c.name;
    EXPECT_EQ(why.empty(), c.language.has_value()) << c.name;
  }
}

TEST(PoLanguage, AGettextNameWithoutItsHeaderCreatesNoFile) {
  TempDir dir, po;
  po.write("zh_CN.po", "msgctxt \"ok\"\nmsgid \"OK\"\nmsgstr \"好\"\n");
  const Outcome imported = cliWithErrors("import " + dir.str() + " " + po.str() + "/zh_CN.po");
  EXPECT_EQ(imported.status, 2);
  EXPECT_NE(imported.out.find("the name gives no language"), std::string::npos) << imported.out;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace i18nres::test
