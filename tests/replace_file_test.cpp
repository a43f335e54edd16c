// The safe rewrite of a file that fix and import use.
#include "replace_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support.hpp"

namespace i18nres::tool {
namespace {

using test::contents;
using test::TempDir;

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
