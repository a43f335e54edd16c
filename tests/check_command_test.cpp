// i18nres check, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

// Status 0 means no error was found, or help or the version was asked for. Status 1 means the
// check found errors, or warnings under --werror. Status 2 means the check could not run as asked:
// a directory that is not there, a missing argument, or an unknown format or command.
TEST(CheckCommand, ExitStatuses) {
  i18nres::test::TempDir warningsOnly;
  // The spaces before #a earn a warning but no error, so this one directory gives 0 by default and
  // 1 with --werror.
  warningsOnly.write("lang_en.properties", "  #a=1\n#b=2\n");
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"check " + examples("res"), 0},
      {"check " + examples("broken"), 1},
      {"check " + warningsOnly.str(), 0},
      {"check --werror " + warningsOnly.str(), 1},
      {"check /no/such/directory", 2},
      {"check", 2},
      {"check --format=xml " + examples("res"), 2},
      {"frobnicate", 2},
      {"", 2},
      {"--help", 0},
      {"--version", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cli(c.arguments).status, c.status) << c.arguments;
}

#ifndef _WIN32
// Counts in the singular where there is one; an unseen character by its code; advice once.
TEST(CheckCommand, SummariesSayWhatTheySeeInPlainWords) {
  // The counts sit just past the 20 findings of a kind that are shown in full: 21 texts with
  // U+00A0 leave one over and 22 repeated keys leave two. Together they are the 43 errors, and the
  // single CR line is the one warning.
  TempDir dir;
  std::string file;
  // The b is a literal of its own because a hex escape takes every hex digit after it: \xA0b would
  // be read as one escape.
  for (int i = 0; i < 21; ++i) file += "#k" + std::to_string(i) + "=a\xC2\xA0" + "b\n";
  file += "#cr=x\r\n";
  for (int i = 0; i < 22; ++i)
    file += "#d" + std::to_string(i) + "=1\n#d" + std::to_string(i) + "=2\n";
  dir.write("lang_zh.properties", file);
  const std::string out = cli("check " + dir.str()).out;
  for (const char* said :
       {"1 text ends in a CR byte", "lacks 1 character they use", "most often U+00A0 (21 texts)",
        "43 errors, 1 warning\n", "remove the others; i18nres check --all lists every one\n"}) {
    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
  }
  // The advice on repeated keys may already end in the words about --all, so the summary must not
  // add them a second time.
  EXPECT_EQ(out.find("every one; i18nres check --all lists every one"), std::string::npos) << out;
}

// check advises on a byte-order mark as fix decides on it: a mark that hides a key found
// again later is not simply to be removed.
TEST(CheckCommand, AdvisesOnAByteOrderMarkAsFixDecides) {
  TempDir dir;
  dir.write("lang_x.properties", "\xEF\xBB\xBF#a=1\n#b=2\n#a=3\n");
  dir.write("lang_y.properties", "\xEF\xBB\xBF#a=1\n#b=2\n");
  const std::string out = cli("check " + dir.str()).out;
  EXPECT_NE(out.find("lang_x.properties:1: error: the line starts with a UTF-8 byte-order mark, "
                     "which hides its entry 'a'; the key comes again later"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("lang_y.properties:1: error: the line starts with a UTF-8 byte-order mark, "
                     "which hides its entry; save the file without it (i18nres fix does)"),
            std::string::npos)
      << out;
  EXPECT_NE(cli("fix --dry-run " + dir.str()).out.find("kept the UTF-8 byte-order mark"),
            std::string::npos);
}

// Each of these names matches the pattern of a language file, yet reading it could hang or never
// end: opening a FIFO waits for a writer, and /dev/zero has no end. The command must report all
// three, directory included, and still finish.
TEST(CheckCommand, SaysWhatTheLibraryPassesOverAsNoRegularFile) {
  TempDir dir;
  dir.write("lang_en.properties", "#a=1\n");
  ASSERT_EQ(mkfifo((dir.str() + "/lang_fifo.properties").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir.str() + "/lang_zero.properties").c_str()), 0);
  ASSERT_EQ(mkdir((dir.str() + "/lang_dir.properties").c_str(), 0700), 0);
  const Outcome outcome = cli("check " + dir.str());
  EXPECT_EQ(outcome.status, 1);
  for (const char* name : {"fifo", "zero", "dir"}) {
    EXPECT_NE(
        outcome.out.find(dir.str() + "/lang_" + name + ".properties:1: error: not a regular file"),
        std::string::npos)
        << name << "\n"
        << outcome.out;
  }
  EXPECT_NE(outcome.out.find("3 errors, 0 warnings"), std::string::npos) << outcome.out;
}
#endif

#ifndef _WIN32
// check keeps no finding: what it shows is written as it is found, and what it does not
// show is counted. 400,000 findings would take some 180 MB were they kept.
TEST(CheckCommand, HoldsNoMoreThanItShowsWhateverTheFindings) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator keeps memory of its own";
#endif
  TempDir dir;
  std::string bytes = "#k=v\n";
  // Each round adds one repeated 'k', an error since '#k=v' came first, and one line without '=',
  // a warning: 200,000 of each.
  for (int i = 0; i < 200000; ++i) bytes += "#k=" + std::to_string(i) + "\n#no equals\n";
  dir.write("lang_x.properties", bytes);
  // Assigning a fresh string gives up the buffer of several megabytes, which clear() would usually
  // keep, before the peaks are measured.
  bytes = std::string();
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  for (const char* options : {"", "--all ", "--json "}) {
    // The report goes to /dev/null, so that the captured output, which is long under --all and
    // --json, does not count towards the peak.
    const std::string arguments = std::string("check ") + options + dir.str() + " >/dev/null";
    const std::size_t peak = peakOfChild([&arguments] { return cli(arguments).status == 1; });
    // A peak of zero would pass the limit below with nothing measured, so it ends the test.
    ASSERT_NE(peak, 0u) << options;
    EXPECT_LT(peak, 32 * kMiB) << options;
  }
  const Outcome outcome = cli("check " + dir.str());
  // The first 20 are shown in full, and 200,000 less 20 leaves 199,980.
  EXPECT_NE(outcome.out.find("199980 more 'duplicate-key' findings (200000 in all)"),
            std::string::npos)
      << outcome.out.substr(0, 4000);
  EXPECT_NE(outcome.out.find("200000 errors, 200000 warnings\n"), std::string::npos);
}
#endif

// The tools' memory follows their input as the library's does: each peaks at most at four
// times the bytes it reads and 32 MB more, for many entries, for a text of millions of
// conversions, and for a PO file in another charset with a huge header.
TEST(CheckCommand, EachToolPeaksWithinFourTimesItsInput) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator keeps memory of its own";
#endif
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  TempDir entries, translated, conversions, imported, po;
  std::string bytes;
  for (int i = 0; i < 500000; ++i) bytes += "#menu.item." + std::to_string(i) + "=Some text\n";
  entries.write("lang_.properties", bytes);
  const std::size_t entryBytes = bytes.size();
  // One source text translated as many ways as it has keys, which stats lists. Written as
  // it is made: a child starts with the most memory this process has held.
  {
    std::ofstream source(translated.str() + "/lang_.properties", std::ios::binary);
    std::ofstream ways(translated.str() + "/lang_zh_CN.properties", std::ios::binary);
    for (int i = 0; i < 300000; ++i) {
      const std::string key = "#menu.section.item." + std::to_string(1000000 + i);
      source << key << "=Some text of a menu item\n";
      ways << key << "=\xE8\x8F\x9C\xE5\x8D\x95\xE9\xA1\xB9 " << i << '\n';
    }
  }
  const std::size_t translatedBytes =
      std::filesystem::file_size(translated.str() + "/lang_.properties") +
      std::filesystem::file_size(translated.str() + "/lang_zh_CN.properties");
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += "%d";
  conversions.write("lang_.properties", "#k=" + many + "\n");
  conversions.write("lang_zh.properties", "#k=" + many + "%s\n");
  imported.write("lang_.properties", "#a=A\n");
  bytes = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n";
  for (int i = 0; i < 20000; ++i) bytes += "\"X-Note: " + std::string(1000, '\xE9') + "\\n\"\n";
  bytes += "\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"\xC4\"\n";
  po.write("lang_de.po", bytes);
  const std::size_t poBytes = bytes.size();
  bytes = std::string();
  const struct {
    std::string arguments;
    std::size_t input;
  } runs[] = {
      {"check " + entries.str(), entryBytes},
      {"stats --all " + entries.str(), entryBytes},
      {"stats --all " + translated.str(), translatedBytes},
      {"check " + conversions.str(), 2 * many.size()},
      {"import " + imported.str() + " " + po.str() + "/lang_de.po", poBytes},
  };
  many = std::string();
  for (const auto& run : runs) {
    const std::string arguments = run.arguments + " >/dev/null";
    const std::size_t peak = peakOfChild([&arguments] { return cli(arguments).status != 2; });
    ASSERT_NE(peak, 0u) << run.arguments;
    EXPECT_LT(peak, 4 * run.input + 32 * kMiB) << run.arguments << ": " << peak / kMiB << " MiB";
  }
}

// i18nres.ini's max-length holds every text, or those of a key prefix (the longest that
// fits wins), in characters or in bytes of the host's encoding.
TEST(CheckCommand, WarnsOfTextsLongerThanTheSettingsAllow) {
  TempDir dir;
  dir.write("i18nres.ini",
            "max-length = 12\nmax-length.button. = 4\nmax-length.title. = 6 bytes\n");
  dir.write("lang_.properties", "#button.ok=OK\n#title.a=Main\n#title.b=Sub\n#note=Short\n");
  dir.write(
      "lang_zh.properties",
      "#button.ok=\xE7\xA1\xAE\xE5\xAE\x9A\xE5\x8F\x96\xE6\xB6\x88\xE5\x90\xA7\n"  // 确定取消吧
      "#title.a=\xE6\xA0\x87\xE9\xA2\x98\xE6\xA0\x8F\n"              // 标题栏: 6 bytes
      "#title.b=\xE6\xA0\x87\xE9\xA2\x98\xE6\xA0\x8F\xE7\x9B\xAE\n"  // 标题栏目: 8
      "#note=twelve chars\n#other=thirteen char\n");
  const Outcome outcome = cli("check " + dir.str());
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  for (const std::string& said : std::vector<std::string>{
           "lang_zh.properties:1: warning: the text of 'button.ok' is 5 characters, more than "
           "the 4 that i18nres.ini allows the keys that start 'button.' (the fallback text's: 2)",
           "lang_zh.properties:3: warning: the text of 'title.b' is 8 bytes in GB2312, more than "
           "the 6 that i18nres.ini allows the keys that start 'title.' (the fallback text's: 3)",
           "lang_zh.properties:5: warning: the text of 'other' is 13 characters, more than the "
           "12 that i18nres.ini allows every text"}) {
    EXPECT_NE(outcome.out.find(said), std::string::npos) << said << "\n" << outcome.out;
  }
  EXPECT_EQ(outcome.out.find("'title.a' is"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("'note' is"), std::string::npos) << outcome.out;
}

TEST(CheckCommand, KeysAndNamesCannotDriveTheTerminalOrForgeLines) {
  TempDir dir;
  // As raw bytes the first key would set the terminal's title and the second would clear the
  // screen and return the cursor. Each key comes twice because a duplicate is what makes the
  // report print it.
  dir.write("lang_en.properties",
            "#a\x1B]0;owned\x07=1\n#a\x1B]0;owned\x07=2\n#\x1B[2J\r=3\n#\x1B[2J\r=4\n");
#ifndef _WIN32
  // A file name that would end its line and forge a clean summary.
  dir.write("lang_x\n0 errors, 0 warnings\n.properties", "#k=1\n#k=2\n");
#endif
  const Outcome outcome = cli("check " + dir.str());
  EXPECT_EQ(outcome.status, 1);
  // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be negative
  // there and count as control characters.
  for (const char c : outcome.out) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
  }
  EXPECT_NE(outcome.out.find("duplicate key '\"a\\x1B]0;owned\\x07\"'"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("duplicate key '\"\\x1B[2J\\r\"'"), std::string::npos) << outcome.out;
#ifndef _WIN32
  // Written raw, the line breaks in the file name would put this text on a line of its own, where
  // it reads as the summary.
  EXPECT_EQ(outcome.out.find("\n0 errors, 0 warnings\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("lang_x\\n0 errors, 0 warnings\\n.properties\":2: error:"),
            std::string::npos)
      << outcome.out;
#endif
  // In JSON a key that is not UTF-8 also comes as its bytes, apart from a key with the text.
  TempDir bytes;
  // The first two keys end in the single byte FF, the last two in the four characters \xFF. They
  // are two different keys, each repeated once, hence two findings; 6bff is 'k' followed by that
  // byte.
  bytes.write("lang_en.properties", "#k\xFF=1\n#k\xFF=2\n#k\\xFF=1\n#k\\xFF=2\n");
  const auto json = nlohmann::json::parse(cli("check --json " + bytes.str()).out);
  ASSERT_EQ(json["findings"].size(), 2u);
  EXPECT_EQ(json["findings"][0]["key"], json["findings"][1]["key"]);  // both read k\xFF
  EXPECT_EQ(json["findings"][0]["keyHex"], "6bff");
  EXPECT_FALSE(json["findings"][1].contains("keyHex"));
}

// DEL, the C1 controls and the bidirectional controls in keys and file names reach no
// output raw: JSON escapes them as \u, which its readers take back, the listings as shown()
// shows them.
TEST(CheckCommand, NoOutputCarriesWhatReordersOrControlsATerminal) {
  using test::hex;
  TempDir dir;
  const std::string reversing = hex("E2 80 AE");  // U+202E
  const std::vector<std::string> keys = {"k\x7F", "k" + hex("C2 9B"), "k" + reversing};
  std::string lines;
  for (const std::string& key : keys) lines += "#" + key + "=1\n#" + key + "=2\n";
  dir.write("lang_c" + reversing + "txt.exe.properties", lines);
  const std::vector<std::string> raw = {"\x7F", hex("C2 9B"), reversing};
  const std::string json = cli("check --json " + dir.str()).out;
  const std::string listed = cli("list " + dir.str()).out;
  const std::string keysListed =
      cli("list " + dir.str() + " \"$(printf 'c\\342\\200\\256txt.exe')\"").out;
  for (const std::string& output : {json, listed, keysListed}) {
    for (const std::string& bytes : raw) EXPECT_EQ(output.find(bytes), std::string::npos) << output;
  }
  EXPECT_NE(listed.find("\"c\\u202Etxt.exe\""), std::string::npos) << listed;
  EXPECT_NE(keysListed.find("\"k\\u202E\""), std::string::npos) << keysListed;
  std::vector<std::string> found;
  const auto document = nlohmann::json::parse(json);
  for (const auto& finding : document["findings"])
    found.push_back(finding["key"].get<std::string>());
  EXPECT_EQ(found, keys);
}

TEST(CheckCommand, TheSummaryTableHoldsAFileNameOfAnyLength) {
  TempDir dir;
  std::string relative;
  // Six directories of 100 letters make a path of over 600 characters, while each name stays below
  // the usual limit of 255.
  for (int i = 0; i < 6; ++i) relative += std::string(100, 'd') + "/";
  std::filesystem::create_directories(dir.path() / relative);
  dir.write(relative + "lang_en.properties", "#a=1\n");
  dir.write(relative + "lang_fr.properties", "#a=1\n");
  const std::string deep = dir.str() + "/" + relative.substr(0, relative.size() - 1);
  const Outcome outcome = cli("check " + deep);
  EXPECT_EQ(outcome.status, 0);
  // A row per language, each ending in its whole path.
  EXPECT_NE(outcome.out.find("  " + deep + "/lang_en.properties\nfr "), std::string::npos)
      << outcome.out;
  // The search text runs from the path into the start of the summary, so a path cut short, or
  // anything written after it, fails the test.
  EXPECT_NE(outcome.out.find("  " + deep + "/lang_fr.properties\n0 errors"), std::string::npos)
      << outcome.out;
}

TEST(CheckCommand, ReportsInGnuFormAndJson) {
  const Outcome text = cli("check " + examples("broken"));
  EXPECT_NE(
      text.out.find(examples("broken") + "/lang_en.properties:3: error: duplicate key 'menu.file'"),
      std::string::npos)
      << text.out;
  const Outcome json = cli("check --format=json " + examples("broken"));
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["errors"], 6);
  EXPECT_EQ(document["findings"].size(), 12u);
  EXPECT_EQ(document["languages"][0]["language"], "");
  EXPECT_EQ(document["languages"][2]["language"], "zh_CN");
}

TEST(CheckCommand, NamesTheLookalikeThatGb2312Has) {
  TempDir dir;
  dir.write("lang_zh.properties", "#name=约翰·史密斯\n");
  const Outcome text = cliWithErrors("check " + dir.str());
  EXPECT_NE(text.out.find("U+00B7 '·' at column 9 has no GB2312 form; GB2312 has U+30FB '・' "
                          "(A1A4), which Windows shows as '·'; i18nres fix writes it"),
            std::string::npos)
      << text.out;
  const auto json = nlohmann::json::parse(
      shell(std::string(I18NRES_CLI) + " check --format=json " + dir.str() + " 2>/dev/null").out);
  EXPECT_EQ(json["findings"][0]["suggestedCodePoint"], 0x30FB);
  // The wave dash has no lookalike that Windows shows as it, but a character that Chinese
  // text writes for it, in GB2312 and CP936 alike.
  dir.write("lang_zh.properties",
            "#range=1\xE3\x80\x9C"
            "5\n");
  for (const char* encoding : {"GB2312", "CP936"}) {
    const Outcome wave =
        cliWithErrors("check --encoding " + std::string(encoding) + " " + dir.str());
    EXPECT_NE(wave.out.find("U+301C '\xE3\x80\x9C' at column 9 has no " + std::string(encoding) +
                            " form; " + encoding +
                            " has U+FF5E '\xEF\xBD\x9E', the fullwidth tilde that Chinese text "
                            "writes for it"),
              std::string::npos)
        << wave.out;
  }
}

// Counts the lines of out that contain what.
std::size_t linesWith(const std::string& out, const std::string& what) {
  std::size_t count = 0;
  // Each search starts behind the last match, so what must not be empty: the position would then
  // never move and the loop would not end.
  for (std::size_t at = 0; (at = out.find(what, at)) != std::string::npos; at += what.size())
    ++count;
  return count;
}

// A few thousand texts that GB2312 cannot hold: the report shows the first 20 of a kind in a
// file and sums up the rest, --all shows every one, and the JSON report has them all.
TEST(CheckCommand, ShowsTheFirstFindingsOfAKindAndSumsUpTheRest) {
  TempDir dir;
  std::string zhTw, de;
  for (int i = 0; i < 3000; ++i) {
    // Each of the three texts comes 1,000 times. 無 stands in two of them, hence 2,000 texts, while
    // 語 and 檔 stand in one each; GB2312 does have 案, so three characters are lacking.
    zhTw += "#k" + std::to_string(i) + "=" +
            (i % 3 == 0   ? "無語"
             : i % 3 == 1 ? "無"
                          : "檔案") +
            "\n";
    // Both languages hold the same 3,000 keys, so no missing key adds to the 3,025 findings
    // counted in the JSON report.
    de += "#k" + std::to_string(i) + "=x\n";
  }
  for (int i = 0; i < 25; ++i) de += "#k" + std::to_string(i) + "=dup\n";
  dir.write("lang_zh_TW.properties", zhTw);
  dir.write("lang_de.properties", de);

  const Outcome text = cli("check " + dir.str());
  EXPECT_EQ(text.status, 1);
  // The summing-up line words it differently, so this counts the findings shown one by one and
  // nothing else.
  EXPECT_EQ(linesWith(text.out, "has no GB2312 form"), 20u);
  EXPECT_NE(text.out.find("lang_zh_TW.properties: zh_TW: 3000 of 3000 texts go out unconverted for "
                          "a character GB2312 lacks (2980 more than shown); GB2312 lacks 3 "
                          "characters they use, most often 無 (2000 texts), 檔 (1000), 語 (1000)"),
            std::string::npos)
      << text.out.substr(0, 4000);
  EXPECT_EQ(linesWith(text.out, "error: duplicate key"), 20u);
  EXPECT_NE(text.out.find("lang_de.properties: 5 more 'duplicate-key' findings (25 in all)"),
            std::string::npos);

  EXPECT_EQ(linesWith(cli("check --all " + dir.str()).out, "has no GB2312 form"), 3000u);
  const auto json = nlohmann::json::parse(cli("check --json " + dir.str()).out);
  EXPECT_EQ(json["findings"].size(), 3000u + 25u);
  for (const auto& finding : json["findings"]) {
    if (finding["code"] == "missing-keys") {
      EXPECT_EQ(finding["message"].get<std::string>().find(": "), std::string::npos);
    }
  }
}

// The encoding a host chose: findings, the summary's column and get's bytes speak it, and
// the GB2312 lookalike hints stay with GB2312.
TEST(CheckCommand, SpeaksTheEncodingAHostChose) {
  TempDir dir;
  // The two lines pull apart the encodings: GB2312 lacks 確 but has 约, CP950 has 確 but lacks the
  // simplified 约. Each encoding therefore has something to report, and not the same thing.
  dir.write("lang_zh_TW.properties", "#ok=確定\n#name=约翰·史密斯\n");
  const Outcome gb2312 = cli("check " + dir.str());
  EXPECT_NE(gb2312.out.find("U+78BA '確' at column 5 has no GB2312 form"), std::string::npos)
      << gb2312.out;
  const Outcome big5 = cli("check --encoding CP950 " + dir.str());
  EXPECT_EQ(big5.out.find("'確'"), std::string::npos) << big5.out;  // CP950 has it
  EXPECT_NE(big5.out.find("has no CP950 form"), std::string::npos) << big5.out;
  EXPECT_EQ(big5.out.find("GB2312 has"), std::string::npos) << big5.out;
  EXPECT_NE(big5.out.find("language      entries    cp950"), std::string::npos) << big5.out;

  // The plain form writes the converted bytes and nothing after them, two for each character,
  // while --utf8 ends the text with a line break. The encoding's name is taken in either case.
  EXPECT_EQ(cli("get --encoding CP950 " + dir.str() + " zh_TW ok").out, hex("BD 54 A9 77"));
  EXPECT_EQ(cli("get --encoding cp950 --utf8 " + dir.str() + " zh_TW ok").out, "確定\n");
  EXPECT_EQ(cli("check --encoding NO-SUCH-ENCODING " + dir.str()).status, 2);
  // With --dry-run the status tells whether there is something to fix: 1 for the dot that GB2312
  // can replace, 0 where no replacement applies.
  EXPECT_EQ(cli("fix --dry-run " + dir.str()).status, 1);  // · has a GB2312 lookalike
  EXPECT_EQ(cli("fix --dry-run --encoding CP950 " + dir.str()).status, 0);  // not for CP950
}

}  // namespace
}  // namespace i18nres::test
