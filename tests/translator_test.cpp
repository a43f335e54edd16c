// fix, export and import as translators run them, with gettext's own tools.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "command_support.hpp"
#include "po.hpp"
#include "support.hpp"

namespace {

using namespace std::string_literals;
using i18nres::test::TempDir;

using i18nres::test::Outcome;

// Runs a shell command line and takes all it writes, standard error too.
Outcome shell(const std::string& command) { return i18nres::test::runCommand(command + " 2>&1"); }

Outcome i18nres(const std::string& arguments) {
  return shell(std::string(I18NRES_CLI) + " " + arguments);
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The texts of a PO file by key.
std::map<std::string, std::string> translations(const std::filesystem::path& po) {
  std::map<std::string, std::string> texts;
  for (const auto& message : i18nres::tool::readPo(contents(po)).messages) {
    if (message.hasContext && !message.obsolete) texts[message.context] = message.text;
  }
  return texts;
}

// A small directory with a fallback, a translation with a CR and one it lacks.
void writeResources(const TempDir& dir) {
  dir.write("lang_.properties", "#ok=OK\n#title=Save as\n#quote=Say \"hi\"\\n\n");
  dir.write("lang_zh_CN.properties", "# comment\n#ok=确定\n#title=另存为\r\n  #x=1\n#ok=dup\n");
}

TEST(Check, NamesTheLookalikeThatGb2312Has) {
  TempDir dir;
  dir.write("lang_zh.properties", "#name=约翰·史密斯\n");
  const Outcome text = i18nres("check " + dir.str());
  EXPECT_NE(text.out.find("U+00B7 '·' at column 9 has no GB2312 form; GB2312 has U+30FB '・' "
                          "(A1A4), which Windows shows as '·'; i18nres fix writes it"),
            std::string::npos)
      << text.out;
  const auto json = nlohmann::json::parse(
      shell(std::string(I18NRES_CLI) + " check --format=json " + dir.str() + " 2>/dev/null").out);
  EXPECT_EQ(json["findings"][0]["suggestedCodePoint"], 0x30FB);
}

TEST(FixCommand, GatesOnDryRunThenWrites) {
  TempDir dir;
  writeResources(dir);
  const std::string before = contents(dir.path() / "lang_zh_CN.properties");
  const Outcome dry = i18nres("fix --dry-run " + dir.str());
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out, dir.str() +
                         "/lang_zh_CN.properties:3: fixed: removed the CR at the end of the text "
                         "of 'title'\n");
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"), before);
  EXPECT_EQ(i18nres("fix " + dir.str()).status, 0);
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"),
            "# comment\n#ok=确定\n#title=另存为\n  #x=1\n#ok=dup\n");
  EXPECT_EQ(i18nres("fix --dry-run " + dir.str()).status, 0);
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

TEST(RoundTrip, ExportIsCleanPoAndAnUnchangedImportChangesNoByte) {
  TempDir dir, po;
  writeResources(dir);
  // A CR in a text that is a msgid's source.
  dir.write("lang_.properties", "#ok=OK\r\n#title=Save as\n#quote=Say \"hi\"\\n\n");
  dir.write("lang_en.properties", "#ok=OK\n#bad=\xFF\n#nul=a\0b\n"s);
  const Outcome exported = i18nres("export " + dir.str() + " " + po.str());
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
  EXPECT_EQ(translations(po.path() / "template.pot").size(), 5u);
  // msgcat and msgmerge warn of a CR in a msgid, so the source's CR stays out of it.
  for (const auto& message : i18nres::tool::readPo(contents(po.path() / "template.pot")).messages) {
    if (message.context == "ok") {
      EXPECT_EQ(message.id, "OK");
    }
  }

  std::map<std::string, std::string> before;
  for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
    before[file.path().filename().string()] = contents(file.path());
  }
  const Outcome imported = i18nres("import " + dir.str() + " " + po.str() + "/lang_*.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(imported.out, "");
  for (const auto& [name, bytes] : before) EXPECT_EQ(contents(dir.path() / name), bytes) << name;
}

TEST(RoundTrip, EditsMadeWithGettextsToolsReachTheHost) {
  TempDir dir, po;
  writeResources(dir);
  ASSERT_EQ(i18nres("export " + dir.str() + " " + po.str()).status, 0);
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
      i18nres("import " + dir.str() + " " + zh + " " + po.str() + "/lang_fr.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_NE(imported.out.find("lang_zh_CN.properties:2: imported: the text of 'ok'"),
            std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find("warning: the text of 'two' holds a line break"), std::string::npos);
  EXPECT_EQ(i18nres("get --utf8 " + dir.str() + " zh_CN ok").out, "好\n");
  EXPECT_EQ(i18nres("get --utf8 " + dir.str() + " fr ok").out, "D'accord\n");
  // Everything else of the file stays, duplicate and CR included.
  EXPECT_EQ(contents(dir.path() / "lang_zh_CN.properties"),
            "# comment\n#ok=好\n#title=另存为\r\n  #x=1\n#ok=dup\n");
  EXPECT_EQ(contents(dir.path() / "lang_fr.properties"), "#ok=D'accord\n");
}

TEST(RoundTrip, ImportAppendsKeysTheFileLacks) {
  TempDir dir, po;
  dir.write("lang_de.properties", "#ok=OK");  // no final LF
  po.write("lang_de.po", "msgctxt \"new\"\nmsgid \"New\"\nmsgstr \"Neu\"\n");
  const Outcome imported = i18nres("import " + dir.str() + " " + po.str() + "/lang_de.po");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(imported.out, dir.str() + "/lang_de.properties:2: imported: new entry 'new'\n");
  EXPECT_EQ(contents(dir.path() / "lang_de.properties"), "#ok=OK\n#new=Neu\n");
  EXPECT_EQ(i18nres("import " + dir.str() + " " + po.str() + "/nolanguage.po").status, 2);
}

// The loader leaves out a FIFO or a device named as a language file; import refuses them
// rather than waiting on one or reading another without end, and so for a PO file.
TEST(Import, RefusesWhatIsNotARegularFile) {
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

}  // namespace
