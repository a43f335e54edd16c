// i18nres fix, run as a user (and a translator without write access) runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

// The directory's i18nres.ini names what its host sets; fix and check go by it, and
// --encoding overrides it. A text that converts there is left as it is.
TEST(FixCommand, GoesByTheEncodingTheDirectorysSettingsName) {
  TempDir dir;
  const std::string text =
      "#d=a\xE2\x80\x94"
      "b\n";  // an em dash: CP936 has it, GB2312 not
  dir.write("lang_zh.properties", text);
  dir.write("i18nres.ini", "; the host calls setI18nResEncoding(\"CP936\")\nencoding = CP936\n");
  EXPECT_EQ(cli("check " + dir.str()).status, 0);
  EXPECT_EQ(cli("check --encoding GB2312 " + dir.str()).status, 1);
  EXPECT_EQ(cli("fix " + dir.str()).status, 0);
  EXPECT_EQ(contents(dir.path() / "lang_zh.properties"), text);
  // Without the file the default, GB2312, holds, and fix writes GB2312's lookalike.
  dir.write("i18nres.ini", "encoding=NO-SUCH-ENCODING\n");
  const Outcome refused = cliWithErrors("check " + dir.str());
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("i18nres.ini"), std::string::npos) << refused.out;
  std::filesystem::remove(dir.path() / "i18nres.ini");
  EXPECT_EQ(cli("fix " + dir.str()).status, 0);
  EXPECT_NE(contents(dir.path() / "lang_zh.properties"), text);
}

// An i18nres.ini that cannot be what a host sets is refused, by name, before anything is
// read: a name that the C library would cut at its NUL, and a file past 64 KiB, which is
// never read whole. Names in messages cannot drive a terminal.
TEST(FixCommand, RefusesSettingsItCannotTakeAndQuotesWhatTheyName) {
  TempDir dir;
  writeResources(dir);
  const struct {
    std::string settings;
    const char* said;
  } cases[] = {
      {std::string("encoding = GB2312\0junk\n", 23), "holds a NUL byte"},
      {std::string(70 * 1024, ';') + "\nencoding = GB2312\n", "longer than 64 KiB"},
      {"encoding = \x1B]0;owned\x07\n", "\"\\x1B]0;owned\\x07\""},
  };
  for (const auto& c : cases) {
    dir.write("i18nres.ini", c.settings);
    for (const char* command : {"check ", "fix --dry-run "}) {
      const Outcome refused = cliWithErrors(command + dir.str());
      EXPECT_EQ(refused.status, 2) << command << c.said;
      EXPECT_NE(refused.out.find(c.said), std::string::npos) << refused.out;
      EXPECT_EQ(refused.out.find('\x1B'), std::string::npos) << refused.out;
    }
  }
  std::filesystem::remove(dir.path() / "i18nres.ini");
  const Outcome missing = cliWithErrors("get " + dir.str() + " zh_CN \"$(printf '\\033[2Jkey')\"");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("\"\\x1B[2Jkey\""), std::string::npos) << missing.out;
}

// i18nres.ini is read strictly, so that a slip never makes the tools assume GB2312 for a
// CP936 host (and fix rewrite its em dashes): what Notepad saves, and the key in capitals,
// are taken; a misspelt key, an empty value, a second line and text after the value are
// refused with the file and line, by every command, export and stats too.
TEST(FixCommand, ReadsTheSettingsStrictly) {
  TempDir dir, po;
  const std::string text =
      "#d=a\xE2\x80\x94"
      "b\n";  // an em dash: CP936 has it, GB2312 not
  dir.write("lang_zh.properties", text);
  for (const std::string settings : {"\xEF\xBB\xBF"
                                     "encoding = CP936\r\n",
                                     "Encoding=CP936\n"}) {
    dir.write("i18nres.ini", settings);
    EXPECT_EQ(cli("check " + dir.str()).status, 0) << settings;
  }
  const struct {
    const char* settings;
    const char* said;
  } refused[] = {
      {"encodng = CP936\n", "i18nres.ini:1: unknown key 'encodng'"},
      {"; the host's\nencoding =\n", "i18nres.ini:2: 'encoding' has no value"},
      {"encoding = CP936\nencoding = GB2312\n", "i18nres.ini:2: a second 'encoding' line"},
      {"encoding = CP936 ; host\n", "i18nres.ini:1: text after the encoding's name"},
      {"[host]\n", "i18nres.ini:1: the line [host] is no 'key = value'"},
      {"max-length = forty\n", "i18nres.ini:1: 'max-length' takes a number of characters"},
      {"max-length.button. = 0\n", "i18nres.ini:1: 'max-length.button.' takes a number"},
      {"max-length.b. = 4\nmax-length.b. = 5 bytes\n", "i18nres.ini:2: a second 'max-length.b.'"},
      {"max-lengths = 4\n", "i18nres.ini:1: unknown key 'max-lengths'"},
  };
  for (const auto& c : refused) {
    dir.write("i18nres.ini", c.settings);
    for (const std::string command : {"check ", "fix ", "list ", "stats ", "export "}) {
      const std::string out = command == "export " ? " " + po.str() : "";
      const Outcome outcome = cliWithErrors(command + dir.str() + out);
      EXPECT_EQ(outcome.status, 2) << command << c.settings;
      EXPECT_NE(outcome.out.find(c.said), std::string::npos) << command << outcome.out;
    }
    EXPECT_EQ(contents(dir.path() / "lang_zh.properties"), text);
  }
}

TEST(FixCommand, GatesOnDryRunThenWrites) {
  TempDir dir;
  writeResources(dir);
  const std::string before = contents(dir.path() / "lang_zh_CN.properties");
  const Outcome dry = cliWithErrors("fix --dry-run " + dir.str());
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out,
            dir.str() + "/lang_zh_CN.properties: fixed: removed the CR at the end of 1 text\n");
  EXPECT_EQ(cliWithErrors("fix --dry-run --verbose " + dir.str()).out,
            dir.str() +
                "/lang_zh_CN.properties:3: fixed: removed the CR at the end of the text of "
                "'title'\n");
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"), before);
  EXPECT_EQ(cliWithErrors("fix " + dir.str()).status, 0);
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"),
            "# comment\n#ok=确定\n#title=另存为\n  #x=1\n#ok=dup\n");
  EXPECT_EQ(cliWithErrors("fix --dry-run " + dir.str()).status, 0);
}

// A dry run tells what the real run then does: a file that may not be written is not
// "fixed" by either.
TEST(FixCommand, ADryRunRefusesWhatTheRunRefuses) {
  TempDir dir;
  writeResources(dir);
  const auto file = dir.path() / "lang_zh_CN.properties";
  const std::string before = contents(file);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  const std::pair<const char*, const char*> runs[] = {{"fix --dry-run ", "would not be fixed"},
                                                      {"fix ", "not fixed"}};
  for (const auto& [run, said] : runs) {
    const Outcome outcome = cliWithErrors(run + dir.str());
    EXPECT_EQ(outcome.status, 2) << run << outcome.out;
    EXPECT_NE(outcome.out.find("lang_zh_CN.properties: " + std::string(said) + ": not writable"),
              std::string::npos)
        << run << outcome.out;
    EXPECT_EQ(outcome.out.find("lang_zh_CN.properties: fixed"), std::string::npos) << outcome.out;
  }
  EXPECT_EQ(contents(file), before);
}

TEST(FixCommand, LeavesEverythingInAReadOnlyDirectory) {
  TempDir dir;
  writeResources(dir);
  const std::string before = contents(dir.path() / "lang_zh_CN.properties");
  ASSERT_EQ(chmod(dir.str().c_str(), 0555), 0);
  // Root may write anywhere: run the command as nobody, as a translator would be.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(I18NRES_CLI, "i18nres", "fix", dir.str().c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"), before);
  chmod(dir.str().c_str(), 0755);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A language file that is a link to another one in the same directory: the library loads
// both names, and fix writes the one file once, through the link.
TEST(FixCommand, FixesAFileThatTwoNamesLeadToOnce) {
  TempDir dir;
  dir.write("lang_en_GB.properties", "#a=1\r\n");
  std::filesystem::create_symlink("lang_en_GB.properties", dir.path() / "lang_en.properties");
  const Outcome fixed = cliWithErrors("fix " + dir.str());
  EXPECT_EQ(fixed.status, 0) << fixed.out;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "lang_en.properties"));
  EXPECT_EQ(contents(dir.path() / "lang_en_GB.properties"), "#a=1\n");
  EXPECT_EQ(cliWithErrors("fix --dry-run " + dir.str()).status, 0);
}

// A language file that is a symbolic link out of the directory, as a cloned repository
// may carry, is written by neither fix nor import, and nothing else is either; with
// --follow-links both write through it. A link inside the directory is written as ever.
TEST(FixCommand, NeitherFixNorImportWritesThroughALinkOutOfTheDirectory) {
  TempDir dir, outside, po;
  const std::string victim = "#a=1\r\n";
  outside.write("victim.txt", victim);
  dir.write("lang_en.properties", "#a=1\r\n");
  std::filesystem::create_symlink(outside.path() / "victim.txt", dir.path() / "lang_de.properties");
  po.write("lang_de.po", "msgctxt \"a\"\nmsgid \"1\"\nmsgstr \"2\"\n");
  const std::string runs[] = {"fix ", "fix --dry-run ", "import ", "import --dry-run "};
  for (const std::string& run : runs) {
    const std::string poFile = run.rfind("import", 0) == 0 ? " " + po.str() + "/lang_de.po" : "";
    const Outcome refused = cliWithErrors(run + dir.str() + poFile);
    EXPECT_EQ(refused.status, 2) << run << refused.out;
    EXPECT_NE(refused.out.find("lang_de.properties: a symbolic link to "), std::string::npos)
        << refused.out;
    EXPECT_EQ(contents(outside.path() / "victim.txt"), victim) << run;
    EXPECT_EQ(contents(dir.path() / "lang_en.properties"), "#a=1\r\n") << run;
  }
  EXPECT_EQ(cli("fix --follow-links " + dir.str()).status, 0);
  EXPECT_EQ(contents(outside.path() / "victim.txt"), "#a=1\n");
  EXPECT_EQ(cli("import --follow-links " + dir.str() + " " + po.str() + "/lang_de.po").status, 0);
  EXPECT_EQ(contents(outside.path() / "victim.txt"), "#a=2\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "lang_de.properties"));
  EXPECT_EQ(contents(dir.path() / "lang_en.properties"), "#a=1\n");
}

}  // namespace
}  // namespace i18nres::test
