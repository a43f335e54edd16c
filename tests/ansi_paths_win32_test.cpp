// The tools under Windows take every name in the ANSI code page, as the DLL does: a
// directory or language named beyond ASCII is checked, exported and imported by its name.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ansi_names.hpp"
#include "checker.hpp"
#include "commands.hpp"
#include "paths.hpp"
#include "support.hpp"

namespace i18nres::tool {
namespace {

// The names in directory that match pattern, as the ANSI search gives them.
std::vector<std::string> ansiListing(const std::string& directory, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

TEST(AnsiPaths, ADirectoryAndALanguageNamedInTheCodePageAreCheckedExportedAndImported) {
  const auto names = test::ansiNames();
  if (!names) GTEST_SKIP() << "no names for code page " << GetACP();
  test::TempDir base;
  const std::string file = "lang_" + names->language + ".properties";
  const std::string directory =
      test::makeAnsiDirectory(base.str(), names->directory, file, "#a=1\n");

  EXPECT_TRUE(std::filesystem::is_directory(nativePath(directory))) << GetACP();
  EXPECT_EQ(fileNameOf(directory + "\\" + file), file);
  EXPECT_EQ(fileNameOf(directory), names->directory);

  const Report report = inspectDirectory(directory + "\\");
  ASSERT_EQ(report.languages.size(), 1u);
  EXPECT_EQ(report.languages[0].language, names->language);
  EXPECT_EQ(report.languages[0].entries, 1u);

  const std::string out = base.str() + "\\" + names->directory + "-po";
  std::ostringstream said, complaints;
  EXPECT_EQ(runExport({directory, out, std::nullopt}, said, complaints), 0) << complaints.str();
  const std::string po = "lang_" + names->language + ".po";
  EXPECT_EQ(ansiListing(out, "lang_*.po"), std::vector<std::string>{po});

  // The exported file, edited, comes back into the file it came from.
  const std::string poPath = out + "\\" + po;
  const std::string edited = "msgctxt \"b\"\nmsgid \"B\"\nmsgstr \"2\"\n";
  FILE* written = fopen(poPath.c_str(), "ab");
  ASSERT_NE(written, nullptr);
  fwrite(edited.data(), 1, edited.size(), written);
  fclose(written);
  ImportOptions import;
  import.directory = directory;
  import.poFiles = {poPath};
  EXPECT_EQ(runImport(import, said, complaints), 0) << complaints.str();
  EXPECT_EQ(ansiListing(directory, "lang_*.properties"), std::vector<std::string>{file});
  const Report again = inspectDirectory(directory);
  ASSERT_EQ(again.languages.size(), 1u);
  EXPECT_EQ(again.languages[0].entries, 2u);
}

}  // namespace
}  // namespace i18nres::tool
