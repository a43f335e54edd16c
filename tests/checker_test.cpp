/*
 * Runs inspectDirectory over small directories written for the purpose and compares the report it
 * gives back. A table of planted problems pins which findings come out, in what order and with
 * which facts; matches() decides whether a finding fits and describe() words the failures. Further
 * tests look at the rest of the report: the summary and coverage of a language, the keys it lacks,
 * the texts handed out as read, and the file that changed between two readings. Expectations are
 * compared by position, so a change in the order of findings or languages fails here even if their
 * content stays the same.
 */
#include "checker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support.hpp"

namespace i18nres::tool {
namespace {

using test::hex;

// What a test expects of one finding: file, line, severity, code, key and some facts.
struct Expected {
  // The bare file name; matches() drops the directory, which differs from run to run.
  std::string file;
  std::size_t line;
  Severity severity;
  std::string code;
  std::string key;
  std::map<std::string, std::int64_t> facts;
};

// The message and detail take no part, so their wording can change without touching the table.
bool matches(const Finding& finding, const Expected& expected) {
  if (std::filesystem::path(finding.file).filename() != expected.file ||
      finding.line != expected.line || finding.severity() != expected.severity ||
      finding.code() != expected.code || finding.key != expected.key) {
    return false;
  }
  // A subset test: a fact missing from the finding fails it, but a fact the finding has beyond the
  // expected ones passes.
  for (const auto& [name, value] : expected.facts) {
    const auto fact = finding.facts.find(name);
    if (fact == finding.facts.end() || fact->second != value) return false;
  }
  return true;
}

// Serves failure output only; the joined lines show the whole report, not just the finding that
// did not fit.
std::string describe(const Finding& finding) {
  return finding.file + ":" + std::to_string(finding.line) + ": " + finding.code() + ": " +
         finding.message;
}

// Short names that keep the rows of the table below readable.
constexpr auto E = Severity::Error;
constexpr auto W = Severity::Warning;

TEST(Checker, EachPlantedProblemGivesItsFinding) {
  const std::string zhong = hex("E4 B8 AD");
  std::string longText;
  // 300 characters of three UTF-8 bytes and two GB2312 bytes each, hence the length of 600 that
  // the too-long case expects.
  for (int i = 0; i < 300; ++i) longText += zhong;
  struct Case {
    const char* what;
    // File name to raw bytes, written exactly as given, so a missing last newline or a CR is part
    // of the case.
    std::map<std::string, std::string> files;
    // In report order; an empty list demands a report without findings. Positions count
    // differently by kind: in '#k=ab' plus an emoji, the column is 6, counted in characters from
    // the start of the line, while the offset 3 of a bad byte after one Chinese character counts
    // bytes from the start of the text.
    std::vector<Expected> findings;
  } cases[] = {
      {"clean directory",
       {{"lang_en.properties", "#a=1\n#b=2\n"}, {"lang_zh.properties", "#a=" + zhong + "\n#b=2"}},
       {}},
      {"byte-order mark hiding an entry",
       {{"lang_en.properties", hex("EF BB BF") + "#a=1\n#b=2\n"}},
       {{"lang_en.properties", 1, E, "byte-order-mark", "", {}}}},
      {"byte-order mark before a comment",
       {{"lang_en.properties", hex("EF BB BF") + "comment\n#b=2\n"}},
       {{"lang_en.properties", 1, W, "byte-order-mark", "", {}}}},
      {"duplicate key names the winner",
       {{"lang_en.properties", "#a=1\n\n#a=2\n"}},
       {{"lang_en.properties", 3, E, "duplicate-key", "a", {{"winner", 1}}}}},
      {"character without GB2312 form",
       {{"lang_en.properties", "#k=ab" + hex("F0 9F 98 80") + "\n"}},
       {{"lang_en.properties",
         1,
         E,
         "no-gb2312-form",
         "k",
         {{"codePoint", 0x1F600}, {"column", 6}}}}},
      {"GB2312 codes that a code-page-936 Windows shows as other characters",
       {{"lang_zh.properties", "#dot=" + zhong + hex("E3 83 BB") + "\n#ok=" + zhong + "\n"}},
       {{"lang_zh.properties",
         1,
         W,
         "windows-shows-otherwise",
         "dot",
         {{"codePoint", 0x30FB}, {"shownCodePoint", 0x00B7}}}}},
      {"malformed UTF-8",
       {{"lang_en.properties", "#x\n#k=" + zhong + hex("FF") + "z\n"}},
       {{"lang_en.properties", 1, W, "no-equals", "", {}},
        {"lang_en.properties", 2, E, "malformed-utf8", "k", {{"offset", 3}}}}},
      {"truncated UTF-8",
       {{"lang_en.properties", "#k=" + zhong + hex("E4 B8")}},
       {{"lang_en.properties", 1, E, "truncated-utf8", "k", {{"offset", 3}}}}},
      {"GB2312 form too long",
       {{"lang_en.properties", "#k=" + longText + "\n"}},
       {{"lang_en.properties", 1, E, "too-long", "k", {{"length", 600}}}}},
      {"too long, and unconvertible past the limit",
       {{"lang_en.properties", "#k=" + longText + hex("F0 9F 98 80") + "\n"}},
       {{"lang_en.properties", 1, E, "too-long", "k", {}}}},
      {"blanks before '#' and CR LF",
       {{"lang_en.properties", "#a=1\r\n  #b=2\r\n#c=3\r\n"}},
       {{"lang_en.properties", 1, W, "crlf", "", {{"texts", 2}}},
        {"lang_en.properties", 2, W, "blank-before-hash", "", {}}}},
      {"missing keys, but not from the fallback; keys the fallback lacks",
       {{"lang_en.properties", "#a=1\n#b=2\n"},
        {"lang_zh.properties", "#a=1\n"},
        {"lang_.properties", "#c=3\n"}},
       {{"lang_en.properties", 1, W, "missing-keys", "", {{"missing", 1}}},
        {"lang_en.properties", 1, W, "not-in-fallback", "", {{"keys", 2}}},
        {"lang_zh.properties", 1, W, "missing-keys", "", {{"missing", 1}}},
        {"lang_zh.properties", 1, W, "not-in-fallback", "", {{"keys", 1}}}}},
      {"what a host fills in, against the fallback text",
       {{"lang_.properties",
         "#n=Words: %d\n#copy=Copy %s to %s\n#mail={0} has {1} mail\n#open=&Open\n"
         "#pct=50% done, %s\n#same=%.50s of %*d\n"},
        {"lang_zh.properties", "#n=" + zhong + " %s\n#copy=%2$s %1$s\n#mail={0}\n#open=" + zhong +
                                   "\n#pct=%s: 50%\n#same=%.250s %*i\n#extra=%s\n"}},
       {{"lang_zh.properties", 1, E, "format-mismatch", "n", {}},
        {"lang_zh.properties", 1, W, "not-in-fallback", "", {{"keys", 1}}},
        {"lang_zh.properties", 2, W, "positional-format", "copy", {}},
        {"lang_zh.properties", 3, E, "dotnet-format-mismatch", "mail", {}},
        {"lang_zh.properties", 4, W, "accelerator-mismatch", "open", {}}}},
      {"what neither printf nor String.Format takes, and two accelerators",
       {{"lang_.properties", "#mix=%s of %d\n#save=Save &As\n#n={0} items\n"},
        {"lang_zh.properties", "#mix=%s %2$d\n#save=&Save &As\n#n={0} }\n"}},
       {{"lang_zh.properties", 1, W, "positional-format", "mix", {}},
        {"lang_zh.properties", 1, E, "invalid-format", "mix", {}},
        {"lang_zh.properties", 2, W, "several-accelerators", "save", {}},
        {"lang_zh.properties", 3, E, "invalid-format", "n", {}}}},
#ifndef _WIN32  // two names that differ in letter case only are one file there
      {"a file whose language is already loaded",
       {{"LANG_EN.PROPERTIES", "#a=1\n"}, {"lang_EN.properties", "#a=2\n#b=2\n"}},
       {{"lang_EN.properties", 1, E, "language-already-loaded", "", {}}}},
#endif
  };
  for (const Case& c : cases) {
    // A new directory per case, so that no file of an earlier case adds a language or keys to this
    // one.
    test::TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const Report report = inspectDirectory(dir.str());
    std::string actual;
    for (const Finding& finding : report.findings) actual += describe(finding) + "\n";
    // Must be an ASSERT: the loop below indexes both lists by the same number. A wrong count
    // therefore ends the test, and the cases after it do not run.
    ASSERT_EQ(report.findings.size(), c.findings.size()) << c.what << "\n" << actual;
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
      EXPECT_TRUE(matches(report.findings[i], c.findings[i])) << c.what << "\n" << actual;
    }
  }
}

// A file that changes between the two readings is named, so that no summary of the one
// reading stands beside the findings of the other. Read the same, nothing is named.
TEST(Checker, NamesAFileThatChangedBetweenItsReadings) {
  // Rewrites every language file at the end of the first file of the second reading: the
  // other one is then read as it was not the first time.
  struct Rewriter : FindingSink {
    const test::TempDir* dir = nullptr;
    // Keeps the rewrite to the first call, so later files of the same reading find the bytes
    // settled.
    bool done = false;
    void add(Finding) override {}
    void endOfFile(const std::string&, const LanguageSummary*) override {
      if (done || dir == nullptr) return;
      done = true;
      dir->write("lang_a.properties", "#k=1\n#k=2\n#only_a=1\n");
      dir->write("lang_b.properties", "#k=1\n#k=2\n#only_b=1\n");
    }
  };
  test::TempDir dir;
  dir.write("lang_a.properties", "#k=1\n");
  dir.write("lang_b.properties", "#k=1\n");
  // Its dir stays null, so it never rewrites: the control run, in which no name may be reported.
  Rewriter unchanged;
  EXPECT_EQ(inspectDirectory(dir.str(), std::string(kDefaultEncoding), unchanged).changedWhileRead,
            "");
  Rewriter rewriter;
  rewriter.dir = &dir;
  const std::string changed =
      inspectDirectory(dir.str(), std::string(kDefaultEncoding), rewriter).changedWhileRead;
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // string. An empty result thus stays empty and fails the check below.
  const std::string name = changed.substr(changed.find_last_of("/\\") + 1);
  // Either name will do, since the test does not depend on which file is read first.
  EXPECT_TRUE(name == "lang_a.properties" || name == "lang_b.properties") << changed;
}

// Each language is measured against the fallback's keys, the program's: a key that the
// fallback dropped and another language still holds is missing nowhere.
TEST(Checker, SummarisesEachLanguage) {
  test::TempDir dir;
  // Four entries, of which 'b' is the byte FF and not UTF-8, 'd' is absent and 'dropped' is
  // unknown to the fallback.
  dir.write("lang_en.properties", "#a=1\n#b=" + hex("FF") + "\n#c=3\n#dropped=5\n");
  dir.write("lang_zh.properties", "#a=1\n");
  dir.write("lang_.properties", "#a=1\n#b=2\n#c=3\n#d=4\n");
  const Report report = inspectDirectory(dir.str());
  ASSERT_EQ(report.languages.size(), 3u);
  const LanguageSummary& en = report.languages[1];
  EXPECT_EQ(en.language, "en");
  EXPECT_EQ(std::filesystem::path(en.file).filename(), "lang_en.properties");
  // The entry that cannot be converted still counts as an entry: 3 converted and 1 as read make up
  // the 4.
  EXPECT_EQ(std::make_tuple(en.entries, en.converted, en.asRead), std::make_tuple(4u, 3u, 1u));
  EXPECT_EQ(en.missing, 1u);
  // Three of the four wanted keys are there. 'dropped' earns nothing; counting entries instead
  // would give 4 of 4.
  EXPECT_DOUBLE_EQ(en.coverage(), 75.0);
  const LanguageTable& zh = *report.catalogue.findLanguage("zh");
  EXPECT_EQ(report.languages[2].missing, 3u);
  EXPECT_EQ(missingKeys(report.wantedKeys, zh, 10), (std::vector<std::string_view>{"b", "c", "d"}));
  // The last argument caps the list: the same three missing keys, cut to the first two.
  EXPECT_EQ(missingKeys(report.wantedKeys, zh, 2), (std::vector<std::string_view>{"b", "c"}));
  EXPECT_EQ(report.languages[0].missing, 0u);
  EXPECT_DOUBLE_EQ(report.languages[0].coverage(), 100.0);
  // Pairs of language and key, here the one text that is not valid UTF-8.
  EXPECT_EQ(report.handedOutAsRead, (std::set<std::pair<std::string, std::string>>{{"en", "b"}}));
  std::vector<std::string> codes;
  for (const Finding& finding : report.findings) codes.emplace_back(finding.code());
  EXPECT_EQ(codes, (std::vector<std::string>{"missing-keys", "not-in-fallback", "malformed-utf8",
                                             "missing-keys"}));
}

// Thousands of one-key languages: each misses every other key, and its warning names the
// first few of them only.
TEST(Checker, AWarningNamesTheFirstMissingKeysAndCountsTheRest) {
  test::TempDir dir;
  constexpr int kLanguages = 3000;
  for (int i = 0; i < kLanguages; ++i) {
    // Starting at 10000 gives all keys five digits, so their sorted order is also their numeric
    // order. With no fallback file, the keys of all languages together are the wanted ones.
    dir.write("lang_l" + std::to_string(i) + ".properties",
              "#k" + std::to_string(10000 + i) + "=x\n");
  }
  const Report report = inspectDirectory(dir.str());
  // One warning per language and nothing else; in particular no not-in-fallback, as there is no
  // fallback to compare with.
  ASSERT_EQ(report.findings.size(), std::size_t{kLanguages});
  const Finding& first = report.findings.front();
  // The first finding belongs to the language that holds k10000 and lacks the other 2999.
  EXPECT_EQ(first.facts.at("missing"), kLanguages - 1);
  // The list follows the message in the text report; the JSON report lists the keys apart.
  EXPECT_EQ(first.detail.find(": k10001, k10002, "), 0u) << first.detail;
  // Ten keys are named, k10001 to k10010, and 2999 - 10 leaves 2989 to count.
  EXPECT_NE(first.detail.find(", k10010 and 2989 more"), std::string::npos) << first.detail;
  EXPECT_EQ(first.message.find("k10001"), std::string::npos) << first.message;
}

}  // namespace
}  // namespace i18nres::tool
