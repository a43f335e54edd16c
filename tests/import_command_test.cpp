// i18nres import, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

TEST(ImportCommand, AppendsKeysTheFileLacks) {
  TempDir dir, po;
  dir.write("lang_de.properties", "#ok=OK");  // no final LF
  po.write("lang_de.po", "msgctxt \"new\"\nmsgid \"New\"\nmsgstr \"Neu\"\n");
  const Outcome imported =
      cliWithErrors("import --verbose " + dir.str() + " " + po.str() + "/lang_de.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(imported.out, po.str() + "/lang_de.po: 0 updated, 1 added, 0 unchanged\n" + dir.str() +
                              "/lang_de.properties:2: imported: new entry 'new'\n");
  EXPECT_EQ(contents(dir.path() / "lang_de.properties"), "#ok=OK\n#new=Neu\n");
  EXPECT_EQ(cliWithErrors("import " + dir.str() + " " + po.str() + "/nolanguage.po").status, 2);
}

// A dry run changes nothing and says what the run would write; a text taken in that the
// host's encoding cannot hold is named, and a msgstr emptied by the translator is counted.
TEST(ImportCommand, SaysWhatItWouldDoAndWhatTheHostWillGet) {
  TempDir dir, po;
  dir.write("lang_ru.properties", "#ok=OK\n#cancel=\xD0\x9E\xD1\x82\xD0\xBC\n");
  po.write("lang_ru.po",
           "msgctxt \"ok\"\nmsgid \"OK\"\nmsgstr \"\xD1\x94\"\n\n"
           "msgctxt \"cancel\"\nmsgid \"Cancel\"\nmsgstr \"\"\n");
  const std::string before = contents(dir.path() / "lang_ru.properties");
  const std::string command = dir.str() + " " + po.str() + "/lang_ru.po";
  const Outcome dry = cliWithErrors("import --dry-run " + command);
  EXPECT_EQ(dry.status, 0) << dry.out;
  EXPECT_EQ(contents(dir.path() / "lang_ru.properties"), before);
  for (const std::string& said : std::vector<std::string>{
           "1 updated, 0 added, 0 unchanged; 1 msgstr emptied, whose old text stays",
           dir.str() + "/lang_ru.properties: would be written",
           "lang_ru.properties:1: warning: the text of 'ok' goes out unconverted, in UTF-8: it "
           "does "
           "not convert to GB2312"}) {
    EXPECT_NE(dry.out.find(said), std::string::npos) << said << "\n" << dry.out;
  }
  // For a host that sets CP1251, as the directory says, the text converts.
  dir.write("i18nres.ini", "encoding = CP1251\n");
  const Outcome taken = cliWithErrors("import " + command);
  EXPECT_EQ(taken.status, 0) << taken.out;
  EXPECT_EQ(taken.out.find("unconverted"), std::string::npos) << taken.out;
  EXPECT_NE(contents(dir.path() / "lang_ru.properties"), before);
}

// The loader leaves out a FIFO or a device named as a language file; import refuses them
// rather than waiting on one or reading another without end, and so for a PO file.
TEST(ImportCommand, RefusesWhatIsNotARegularFile) {
  TempDir dir, po;
  po.write("lang_fifo.po", "msgctxt \"k\"\nmsgid \"K\"\nmsgstr \"V\"\n");
  po.write("lang_zero.po", "msgctxt \"k\"\nmsgid \"K\"\nmsgstr \"V\"\n");
  ASSERT_EQ(mkfifo((dir.path() / "lang_fifo.properties").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "lang_zero.properties");
  ASSERT_EQ(mkfifo((po.path() / "lang_x.po").c_str(), 0600), 0);
  struct Case {
    const char* po;
    std::string refused;
  } cases[] = {
      {"lang_fifo.po", dir.str() + "/lang_fifo.properties"},
      {"lang_zero.po", dir.str() + "/lang_zero.properties"},
      {"lang_x.po", po.str() + "/lang_x.po"},
  };
  for (const Case& c : cases) {
    // timeout ends a run that would wait for ever; its status would be 124.
    const Outcome imported = shell("timeout 60 " + std::string(I18NRES_CLI) + " import " +
                                   dir.str() + " " + po.str() + "/" + c.po);
    EXPECT_EQ(imported.status, 2) << c.po << ": " << imported.out;
    EXPECT_NE(imported.out.find(c.refused + ": not a regular file"), std::string::npos)
        << imported.out;
  }
}

// A PO file saved as CP1252 (as Notepad's "ANSI" does) with its header still saying UTF-8,
// and sequences that only look like UTF-8: none of them reaches a language file.
TEST(ImportCommand, RefusesTranslationsThatAreNotUtf8) {
  TempDir dir, po;
  dir.write("lang_de.properties", "#a=Open!\n");
  po.write("lang_de.po",
           "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           "msgctxt \"a\"\nmsgid \"Open!\"\nmsgstr \"\xD6"
           "ffnen!\"\n\n"
           "msgctxt \"overlong\"\nmsgid \"x\"\nmsgstr \"\xC0\xAF\"\n\n"
           "msgctxt \"surrogate\"\nmsgid \"x\"\nmsgstr \"\xED\xA0\x80\"\n\n"
           "msgctxt \"k\xE9y\"\nmsgid \"x\"\nmsgstr \"x\"\n\n"
           "msgctxt \"b\"\nmsgid \"B\"\nmsgstr \"gut\"\n");
  const Outcome imported = cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_de.po");
  EXPECT_EQ(imported.status, 1) << imported.out;
  for (const char* line : {"/lang_de.po:4: error: the text is not valid UTF-8",
                           "/lang_de.po:8: error: the text is not valid UTF-8",
                           "/lang_de.po:12: error: the text is not valid UTF-8",
                           "/lang_de.po:16: error: the key is not valid UTF-8"}) {
    EXPECT_NE(imported.out.find(po.str() + line), std::string::npos) << line << "\n"
                                                                     << imported.out;
  }
  EXPECT_EQ(contents(dir.path() / "lang_de.properties"), "#a=Open!\n#b=gut\n");
}

// Several PO files for one language, as after msgmerge with a compendium: the directory is
// read once, the file written once, and each PO file goes in on top of the one before.
TEST(ImportCommand, TakesSeveralPoFilesForOneLanguageInTurn) {
  TempDir dir, po;
  dir.write("lang_de.properties", "#a=1\n");
  po.write("lang_de.po", "msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"eins\"\n");
  po.write("de.po",
           "msgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr "
           "\"EINS\"\n\nmsgctxt \"b\"\nmsgid \"B\"\nmsgstr \"zwei\"\n");
  const Outcome imported =
      cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_de.po " + po.str() + "/de.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(contents(dir.path() / "lang_de.properties"), "#a=EINS\n#b=zwei\n");
}

// A PO file in another charset is read through libiconv, as msgconv would.
TEST(ImportCommand, ConvertsAPoFileInAnotherCharset) {
  TempDir dir, po;
  po.write("lang_de.po",
           "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
           "msgctxt \"a\"\nmsgid \"Open\"\nmsgstr \"\xD6"
           "ffnen\"\n");
  po.write("lang_fr.po",
           "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-CHARSET\\n\"\n");
  EXPECT_EQ(cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_de.po").status, 0);
  EXPECT_EQ(contents(dir.path() / "lang_de.properties"),
            "#a=\xC3\x96"
            "ffnen\n");
  const Outcome refused = cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_fr.po");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("the charset 'NO-SUCH-CHARSET', which the tools' libiconv does "
                             "not know; convert it with msgconv -t UTF-8"),
            std::string::npos)
      << refused.out;
}

// A text taken in that the host will get as read is named with why: too long, or a
// character that the host's encoding lacks.
TEST(ImportCommand, SaysWhyATextGoesOutUnconverted) {
  TempDir dir, po;
  dir.write("lang_.properties", "#long=L\n#dash=D\n");
  po.write("lang_zh.po", "msgctxt \"long\"\nmsgid \"L\"\nmsgstr \"" + std::string(600, 'x') +
                             "\"\n\nmsgctxt \"dash\"\nmsgid \"D\"\nmsgstr \"\xE2\x80\x94\"\n");
  const Outcome imported = cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_zh.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_NE(imported.out.find(":1: warning: the text of 'long' goes out unconverted, in UTF-8: "
                              "its GB2312 form is longer than 511 bytes"),
            std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find(":2: warning: the text of 'dash' goes out unconverted, in UTF-8: "
                              "it does not convert to GB2312"),
            std::string::npos)
      << imported.out;
  // A key that no file can hold is named as check names it: its escapes cannot act.
  po.write("lang_zh.po", "msgctxt \"k\\033[2J=\"\nmsgid \"K\"\nmsgstr \"x\"\n");
  const Outcome refused = cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_zh.po");
  EXPECT_EQ(refused.out.find('\x1B'), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("the key \"k\\x1B[2J=\" holds '='"), std::string::npos) << refused.out;
}

// import says what check would of the texts it takes in: a key the fallback lacks, and
// placeholders that differ from the fallback text's; and of each kind only the first 20
// lines, then how many more, unless --all.
TEST(ImportCommand, SaysWhatCheckWouldOfWhatItTakesAFewOfAKind) {
  TempDir dir, po;
  std::string source = "#count=%d files\n#open=&Open\n", messages;
  for (int i = 0; i < 25; ++i) {
    const std::string key = "k" + std::to_string(i);
    source += "#" + key + "=K\n";
    messages += "msgctxt \"" + key + "\"\nmsgid \"K\"\nmsgstr \"\xE2\x9C\x8D\"\n\n";  // ✍
  }
  dir.write("lang_.properties", source);
  po.write("lang_zh.po", messages +
                             "msgctxt \"count\"\nmsgid \"%d files\"\nmsgstr \"%s \xE4\xB8\xAA\"\n\n"
                             "msgctxt \"menu.flie\"\nmsgid \"File\"\nmsgstr \"\xE6\x96\x87\"\n");
  const std::string command = "import --dry-run " + dir.str() + " " + po.str() + "/lang_zh.po";
  const Outcome imported = cliWithErrors(command);
  EXPECT_EQ(imported.status, 0) << imported.out;
  for (const std::string& said : std::vector<std::string>{
           ":20: warning: the text of 'k19' goes out unconverted",
           "lang_zh.po: 5 more 'not-converted' lines (25 in all); i18nres import --all shows every "
           "one",
           ":26: warning: the printf conversions of 'count' are %s, the fallback text's %d "
           "(taken in; i18nres check reports it as an error)",
           ":27: warning: the key 'menu.flie' is not in the fallback language"}) {
    EXPECT_NE(imported.out.find(said), std::string::npos) << said << "\n" << imported.out;
  }
  EXPECT_EQ(imported.out.find("'k20'"), std::string::npos) << imported.out;
  const Outcome all = cliWithErrors(command + " --all");
  EXPECT_NE(all.out.find("'k24' goes out unconverted"), std::string::npos) << all.out;
  EXPECT_EQ(all.out.find("more 'not-converted'"), std::string::npos) << all.out;
}

// A translation made for another source text than its key has now is left out, and
// counted (--accept-stale takes it in); import keeps what each translation was made from,
// and export marks fuzzy, with the old source as its previous msgid, a translation whose
// source text has changed since, so that --untranslated includes it.
TEST(ImportCommand, LeavesOutStaleTranslationsAndExportMarksThemFuzzy) {
  TempDir dir, po, out;
  dir.write("lang_.properties", "#items=%d items\n#ok=OK\n");
  dir.write("lang_ja.properties", "#ok=OK\n");
  po.write("lang_ja.po",
           "msgctxt \"items\"\nmsgid \"%d items\"\nmsgstr \"%d \xE5\x80\x8B\"\n\n"
           "msgctxt \"ok\"\nmsgid \"Completely different source\"\nmsgstr \"Ganz anders\"\n");
  const std::string command = dir.str() + " " + po.str() + "/lang_ja.po";
  const Outcome stale = cliWithErrors("import " + command);
  EXPECT_EQ(stale.status, 1) << stale.out;
  for (const std::string& said : std::vector<std::string>{
           "lang_ja.po:5: warning: the msgid of 'ok' is not its source text, \"OK\"",
           "lang_ja.po: 0 updated, 1 added, 0 unchanged; skipped: 1 stale (its msgid is not the "
           "source text)",
           "i18nres-sources/lang_ja.properties: created"}) {
    EXPECT_NE(stale.out.find(said), std::string::npos) << said << "\n" << stale.out;
  }
  EXPECT_EQ(contents(dir.path() / "lang_ja.properties"), "#ok=OK\n#items=%d \xE5\x80\x8B\n");
  // The source text changes: the translation made from the old one is fuzzy.
  dir.write("lang_.properties", "#items=%d item(s)\n#ok=OK\n");
  ASSERT_EQ(cliWithErrors("export --untranslated " + dir.str() + " " + out.str()).status, 0);
  const std::string ja = contents(out.path() / "lang_ja.po");
  EXPECT_NE(ja.find("#, fuzzy, c-format\n#| msgid \"%d items\"\nmsgctxt \"items\"\n"
                    "msgid \"%d item(s)\"\nmsgstr \"%d \xE5\x80\x8B\"\n"),
            std::string::npos)
      << ja;
  EXPECT_EQ(ja.find("msgctxt \"ok\""), std::string::npos) << ja;  // translated, and current
  // Taking in the translation reviewed for the new source clears it.
  po.write("lang_ja.po",
           "msgctxt \"items\"\nmsgid \"%d item(s)\"\nmsgstr \"%d \xE5\x80\x8B\"\n\n"
           "msgctxt \"ok\"\nmsgid \"Completely different source\"\nmsgstr \"Ganz anders\"\n");
  EXPECT_EQ(cliWithErrors("import --accept-stale " + command).status, 0);
  EXPECT_NE(contents(dir.path() / "lang_ja.properties").find("#ok=Ganz anders"), std::string::npos);
  ASSERT_EQ(cliWithErrors("export --force " + dir.str() + " " + out.str()).status, 0);
  const std::string again = contents(out.path() / "lang_ja.po");
  EXPECT_EQ(again.find("#| msgid \"%d items\""), std::string::npos) << again;
  EXPECT_NE(again.find("#, fuzzy\n#| msgid \"Completely different source\"\nmsgctxt \"ok\""),
            std::string::npos)
      << again;
}

// A PO file's language goes into the file that hosts ask for: zh-CN and zh_Hans into
// zh_CN; one that would make a new language says so, and names those there are.
// The charset is the one the header entry's Content-Type field names, as msgfmt reads it:
// not one a comment, another message or the folder's name in export's comment mentions. A
// file whose header names none is UTF-8, or is refused with the line that is not.
TEST(ImportCommand, TakesTheCharsetFromTheHeaderEntryAlone) {
  const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8
  const std::string header =
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  const std::string message = "msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"" + zhongwen + "\"\n";
  const struct {
    std::string po;
    int status;
  } cases[] = {
      {"# converted from charset=ISO-8859-1\n" + header + message, 0},
      {"msgctxt \"a\"\nmsgid \"charset=CP1252\"\nmsgstr \"" + zhongwen + " charset=CP1252\"\n", 0},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\n" + message, 0},
      {message + "\nmsgctxt \"b\"\nmsgid \"B\"\nmsgstr \"\xD6" + "ffnen\"\n", 2},
  };
  for (const auto& c : cases) {
    TempDir dir, po;
    po.write("lang_zh.po", c.po);
    const Outcome imported = cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_zh.po");
    EXPECT_EQ(imported.status, c.status) << c.po << imported.out;
    if (c.status == 0) {
      EXPECT_EQ(contents(dir.path() / "lang_zh.properties").substr(0, 9), "#a=" + zhongwen) << c.po;
    } else {
      EXPECT_NE(imported.out.find("lang_zh.po:7: the bytes from D6 at column 9 are not UTF-8"),
                std::string::npos)
          << imported.out;
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "lang_zh.properties"));
    }
  }
  // A folder whose name says charset=, exported and imported untouched.
  TempDir parent, po;
  const std::filesystem::path named = parent.path() / "charset=CP1252 \"ui\"\nmsgid";
  std::filesystem::create_directory(named);
  std::ofstream(named / "lang_.properties") << "#a=A\n";
  std::ofstream(named / "lang_zh.properties") << "#a=" << zhongwen << "\n";
  const std::string folder = "'" + named.string() + "'";
  ASSERT_EQ(cli("export " + folder + " " + po.str()).status, 0);
  const Outcome imported = cliWithErrors("import " + folder + " " + po.str() + "/lang_zh.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(contents(named / "lang_zh.properties"), "#a=" + zhongwen + "\n");
}

TEST(ImportCommand, NamesLanguagesAsHostsAskForThem) {
  struct Case {
    const char* file;
    const char* header;  // Language
    const char* into;
    const char* said;
  } cases[] = {
      {"zh-CN.po", "zh-CN", "zh_CN", "language 'zh-CN' goes into 'zh_CN', as hosts name it"},
      {"zh_Hans.po", "zh_Hans", "zh_CN", "language 'zh_Hans' goes into 'zh_CN'"},
      {"zh-TW.po", "zh_TW", "zh_TW", "language 'zh-TW' goes into 'zh_TW'"},  // as Poedit names it
      {"lang_zh-Hant.po", "zh-Hant", "zh_TW", "goes into 'zh_TW'"},
      {"lang_ja.po", "ja", "ja",
       "creates the new language 'ja'; the directory has '', 'zh_CN', "
       "'zh_TW'"},
  };
  for (const Case& c : cases) {
    TempDir dir, po;
    dir.write("lang_.properties", "#ok=OK\n");
    dir.write("lang_zh_CN.properties", "#ok=1\n");
    dir.write("lang_zh_TW.properties", "#ok=2\n");
    po.write(c.file, "msgid \"\"\nmsgstr \"Language: " + std::string(c.header) +
                         "\\n\"\n\nmsgctxt \"ok\"\nmsgid \"OK\"\nmsgstr \"new\"\n");
    const Outcome imported = cliWithErrors("import " + dir.str() + " " + po.str() + "/" + c.file);
    EXPECT_EQ(imported.status, 0) << c.file << imported.out;
    EXPECT_NE(imported.out.find(c.said), std::string::npos) << imported.out;
    EXPECT_EQ(contents(dir.path() / ("lang_" + std::string(c.into) + ".properties")), "#ok=new\n")
        << c.file;
    // The language files, and the folder of what translations were made from.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              std::string(c.into) == "ja" ? 5 : 4)
        << c.file;
  }
}

// Every charset msgfmt takes is read as msgfmt reads it: converted before it is parsed, for
// a second byte may be a backslash (BIG5's 功 is A5 5C, Shift_JIS's 表 95 5C and ソ 83 5C),
// and GBK with the euro sign at 0x80. What cannot be read is named by line and byte.
TEST(ImportCommand, ReadsEachCharsetBeforeItsEscapes) {
  struct Case {
    const char* charset;
    const char* language;
    std::string msgstr;
    std::string text;  // in UTF-8, or what the refusal names
  } cases[] = {
      {"BIG5", "zh_TW", "\xA5\x5C\xAF\xE0", "\xE5\x8A\x9F\xE8\x83\xBD"},    // 功能
      {"SHIFT_JIS", "ja", "\x95\x5C\x83\x5C", "\xE8\xA1\xA8\xE3\x82\xBD"},  // 表ソ
      // Its escapes are backslashes, and so is a 0x5C of no character: 表 "x" C:\dir ~ ｱ
      {"SHIFT_JIS", "ja", "\x95\x5C \\\"x\\\" C:\\\\dir ~ \xB1",
       "\xE8\xA1\xA8 \"x\" C:\\dir ~ \xEF\xBD\xB1"},
      {"CP932", "ja", "\x83\x5C\\t", "\xE3\x82\xBD\t"},
      {"GBK", "zh_CN", "5 \x80", "5 \xE2\x82\xAC"},  // 5 €
      {"EUC-KR", "ko", "\xB0\xA1\xFF", ":7: the bytes from FF at column 11 are not EUC-KR"},
  };
  for (const Case& c : cases) {
    TempDir dir, po;
    po.write("lang_" + std::string(c.language) + ".po",
             "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" + std::string(c.charset) +
                 "\\n\"\n\"Language: " + c.language +
                 "\\n\"\n\nmsgctxt \"ok\"\nmsgid \"OK\"\nmsgstr \"" + c.msgstr + "\"\n");
    const Outcome imported =
        cliWithErrors("import " + dir.str() + " " + po.str() + "/lang_" + c.language + ".po");
    if (c.text[0] == ':') {
      EXPECT_EQ(imported.status, 2) << c.charset;
      EXPECT_NE(imported.out.find(c.text), std::string::npos) << imported.out;
    } else {
      EXPECT_EQ(imported.status, 0) << c.charset << imported.out;
      EXPECT_EQ(contents(dir.path() / ("lang_" + std::string(c.language) + ".properties")),
                "#ok=" + c.text + "\n")
          << c.charset;
    }
  }
}

}  // namespace
}  // namespace i18nres::test
