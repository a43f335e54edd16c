// Replacing a file that is a symbolic link, belongs to another user, may not be written or
// has other names: nothing is split or lost without a word.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "replace_file.hpp"
#include "support.hpp"

namespace i18nres::tool {
namespace {

using test::contents;
using test::TempDir;

// These tests run replaceFile on real files, giving it the bytes the file should still hold and
// the new ones, then look at the disk as well as at the returned message, since a refusal must
// also leave the old bytes in place.
TEST(ReplaceFilePosix, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  TempDir dir;
  const std::string real = dir.write("real.properties", "#a=1\r\n");
  const std::string link = (dir.path() / "lang_en.properties").string();
  // The target is relative, so it resolves from the link's directory, not from the working
  // directory.
  std::filesystem::create_symlink("real.properties", link);
  EXPECT_EQ(replaceFile(link, "#a=1\r\n", "#a=1\n"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(contents(real), "#a=1\n");
  // The link and its target make two; a leftover temporary file would be a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no debris
}

TEST(ReplaceFilePosix, AFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  const std::string path = dir.write("lang_en.properties", "#a=1\r\n");
  // Ids other than root's: a new file made by root would not get them by itself.
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  EXPECT_EQ(replaceFile(path, "#a=1\r\n", "#a=1\n"), "");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
}

TEST(ReplaceFilePosix, AReadOnlyFileOrOneWithHardLinksIsLeftAsItIs) {
  TempDir dir;
  const std::string readOnly = dir.write("lang_en.properties", "#a=1\r\n");
  // No skip for root here: the refusal is expected even of a user whom the mode would not stop.
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  EXPECT_EQ(replaceFile(readOnly, "#a=1\r\n", "#a=1\n"), "not writable");
  EXPECT_EQ(contents(readOnly), "#a=1\r\n");

  const std::string linked = dir.write("lang_fr.properties", "#a=1\r\n");
  const std::string other = (dir.path() / "copy.properties").string();
  // Renaming a new file over one name would leave the other name with the old bytes.
  ASSERT_EQ(link(linked.c_str(), other.c_str()), 0);
  EXPECT_NE(replaceFile(linked, "#a=1\r\n", "#a=1\n").find("hard links"), std::string::npos);
  EXPECT_EQ(contents(linked), "#a=1\r\n");
}

}  // namespace
}  // namespace i18nres::tool
