// The i18nres command, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "command_support.hpp"
#include "support.hpp"

namespace {

using i18nres::test::fixturePath;
using i18nres::test::hex;

using i18nres::test::Outcome;

// Runs the command with arguments (quoted by the caller) and takes its standard output.
Outcome run(const std::string& arguments) {
  // Standard error is dropped, so the output compared by the tests holds no diagnostics. The shell
  // splits the arguments, so a path with blanks would need quotes.
  return i18nres::test::runCommand(std::string(I18NRES_CLI) + " " + arguments + " 2>/dev/null");
}

std::string examples(const std::string& name) { return std::string(I18NRES_EXAMPLES) + "/" + name; }

// Status 0 covers a directory with warnings only, 1 means errors, or warnings under --werror, and
// 2 a command line or directory that cannot be used.
TEST(Cli, ExitStatusesOfCheck) {
  i18nres::test::TempDir warningsOnly;
  // The blanks before the first '#' give a warning and no error, which is what separates the runs
  // with and without --werror.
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
  // A command ended by a signal yields -1, which no case expects.
  for (const Case& c : cases) EXPECT_EQ(run(c.arguments).status, c.status) << c.arguments;
}

TEST(Cli, CheckReportsInGnuFormAndJson) {
  const Outcome text = run("check " + examples("broken"));
  EXPECT_NE(
      text.out.find(examples("broken") + "/lang_en.properties:3: error: duplicate key 'menu.file'"),
      std::string::npos)
      << text.out;
  const Outcome json = run("check --format=json " + examples("broken"));
  // Throws on output that is not JSON, which fails the test.
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["errors"], 5);
  // More than the errors, since warnings are listed here too.
  EXPECT_EQ(document["findings"].size(), 10u);
  EXPECT_EQ(document["languages"][1]["language"], "zh_CN");
}

// Without --utf8 the stored bytes come out with no newline added; with it, UTF-8 and a newline.
// The language de is not loaded and gets the fallback's text, but en is loaded, so a key it lacks
// gives status 1 and no output.
TEST(Cli, GetPrintsExactlyWhatAHostReceives) {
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
    const Outcome result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.out, c.out) << c.arguments;
  }
}

TEST(Cli, ListsLanguagesAndKeys) {
  EXPECT_EQ(run("list " + fixturePath("res")).out, "\"\" (fallback)\t2\nen\t3\nzh_CN\t2\n");
  EXPECT_EQ(run("list " + fixturePath("res") + " zh_CN").out, "ok\ntitle\n");
  // Unlike get, list does not turn to the fallback for a language that is not loaded.
  EXPECT_EQ(run("list " + fixturePath("res") + " fr").status, 1);
}

}  // namespace
