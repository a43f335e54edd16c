// i18nres fix and the safe rewrite of files, through the checker's own code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fix.hpp"
#include "replace_file.hpp"
#include "resources.hpp"
#include "support.hpp"

namespace i18nres::tool {
namespace {

using namespace std::string_literals;
using test::TempDir;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes fix makes of one file, and how many changes it reports.
std::pair<std::string, std::size_t> fixed(const std::string& bytes) {
  TempDir dir;
  dir.write("lang_zh.properties", bytes);
  const std::vector<FileFix> fixes = planFixes(placeDirectory(dir.str()));
  if (fixes.empty()) return {bytes, 0};
  return {fixes.front().fixed, fixes.front().changes.size()};
}

TEST(Fix, ChangesOnlyWhatHasOneRightAnswer) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string bytes;
    std::string fixed;
    std::size_t changes;
  } cases[] = {
      {"a mark that hides an entry", bom + "#a=1\n#b=2\n", "#a=1\n#b=2\n", 1},
      {"a mark before a comment stays", bom + "comment\n#a=1\n", bom + "comment\n#a=1\n", 0},
      {"a mark and a CR on the entry it hid", bom + "#a=1\r\n", "#a=1\n", 2},
      {"CRs of entries; comments, blanks before '#' and duplicates stay",
       "#a=1\r\n# c\r\n  #b=2\r\n#a=dup\r\n\r\n#c=3\r", "#a=1\n# c\r\n  #b=2\r\n#a=dup\r\n\r\n#c=3",
       2},
      {"a CR past a NUL is not the text's", "#a=x\0y\r\n"s, "#a=x\0y\r\n"s, 0},
      {"lookalikes where the text then converts", "#a=约翰·史密斯——\n#b=—😀\n",
       "#a=约翰・史密斯――\n#b=—😀\n", 1},
      {"keys keep their characters", "#—=—\n", "#—=―\n", 1},
      {"nothing to fix", "#a=确定\n#b=OK\n", "#a=确定\n#b=OK\n", 0},
  };
  for (const Case& c : cases) {
    const auto [bytes, changes] = fixed(c.bytes);
    EXPECT_EQ(bytes, c.fixed) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
  }
}

TEST(ReplaceFile, KeepsTheOriginalWhenItChangedOnDisk) {
  TempDir dir;
  const std::string path = dir.write("lang_en.properties", "#a=edited meanwhile\n");
  EXPECT_NE(replaceFile(path, "#a=as read\n", "#a=fixed\n"), "");
  EXPECT_EQ(contents(path), "#a=edited meanwhile\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no debris
}

TEST(ReplaceFile, KeepsPermissionsAndCreatesNewFiles) {
  TempDir dir;
  const std::string path = dir.write("lang_en.properties", "#a=1\r\n");
  // POSIX permissions: on Windows the file's attributes are carried over instead.
  // Not what a fresh temporary file gets (0600), so that keeping them shows.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  const auto permissions = std::filesystem::status(path).permissions();
  EXPECT_EQ(replaceFile(path, "#a=1\r\n", "#a=1\n"), "");
  EXPECT_EQ(contents(path), "#a=1\n");
  EXPECT_EQ(std::filesystem::status(path).permissions(), permissions);
  const std::string created = (dir.path() / "lang_fr.properties").string();
  EXPECT_EQ(replaceFile(created, "", "#a=un\n"), "");
  EXPECT_EQ(contents(created), "#a=un\n");
  EXPECT_NE(replaceFile(created, "", "#a=deux\n"), "");  // it exists now: not overwritten
}

}  // namespace
}  // namespace i18nres::tool
