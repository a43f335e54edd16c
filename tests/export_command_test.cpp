// i18nres export, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

// Export, edit, export again: the edit that was not imported yet survives unless --force.
TEST(ExportCommand, KeepsAPoFileEditedSinceItWroteIt) {
  TempDir dir, po;
  writeResources(dir);
  ASSERT_EQ(cliWithErrors("export " + dir.str() + " " + po.str()).status, 0);
  EXPECT_EQ(cliWithErrors("export " + dir.str() + " " + po.str()).status, 0);  // unedited
  const std::filesystem::path zh = po.path() / "lang_zh_CN.po";
  const std::string edited = contents(zh) + "\n# a translator's note\n";
  po.write("lang_zh_CN.po", edited);
  const Outcome again = cliWithErrors("export " + dir.str() + " " + po.str());
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.out.find("lang_zh_CN.po: changed since export wrote it"), std::string::npos)
      << again.out;
  EXPECT_EQ(contents(zh), edited);
  EXPECT_TRUE(std::filesystem::exists(po.path() / "template.pot"));
  const Outcome forced = cliWithErrors("export --force " + dir.str() + " " + po.str());
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(contents(zh), edited);
  // The edits it overwrote are named, those of that file only.
  EXPECT_NE(forced.out.find("warning: " + zh.string() + ": overwritten, with the edits"),
            std::string::npos)
      << forced.out;
  EXPECT_EQ(forced.out.find("lang_.po: overwritten"), std::string::npos) << forced.out;
}

#ifndef _WIN32
// Export writes as fix and import do: a link stays a link, a dangling one makes no file
// outside the output folder, and a file of two names is refused rather than split.
TEST(ExportCommand, WritesThroughATemporaryFileAsFixDoes) {
  TempDir dir, po, elsewhere;
  writeResources(dir);
  const std::filesystem::path target = elsewhere.path() / "kept.pot";
  elsewhere.write("kept.pot", "old");
  std::filesystem::create_symlink(target, po.path() / "template.pot");
  const std::filesystem::path outside = elsewhere.path() / "created.po";
  std::filesystem::create_symlink(outside, po.path() / "lang_zh_CN.po");
  ASSERT_EQ(cliWithErrors("export " + dir.str() + " " + po.str()).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(po.path() / "template.pot"));
  EXPECT_NE(contents(target).find("msgctxt"), std::string::npos);  // the file it names
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::is_symlink(po.path() / "lang_zh_CN.po"));
  EXPECT_NE(contents(po.path() / "lang_zh_CN.po").find("msgctxt"), std::string::npos);

  // A template with a second name.
  TempDir linked;
  const std::filesystem::path other = elsewhere.path() / "other-name.pot";
  elsewhere.write("other-name.pot", "kept");
  std::filesystem::create_hard_link(other, linked.path() / "template.pot");
  const Outcome refused = cliWithErrors("export " + dir.str() + " " + linked.str());
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("hard links"), std::string::npos) << refused.out;
  EXPECT_EQ(contents(other), "kept");
}
#endif

TEST(ExportCommand, SaysOnceThatTextsEndInACr) {
  TempDir dir, po;
  writeResources(dir);  // the zh_CN title ends in a CR
  const Outcome exported = cliWithErrors("export " + dir.str() + " " + po.str());
  EXPECT_EQ(exported.status, 0);
  EXPECT_NE(exported.out.find("warning: 1 text of " + dir.str() +
                              " ends in a CR (CR LF line ends), which the PO files then carry; "
                              "run i18nres fix first"),
            std::string::npos)
      << exported.out;
}

}  // namespace
}  // namespace i18nres::test
