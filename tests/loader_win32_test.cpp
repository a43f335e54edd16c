// The Windows file search and file opening, under Windows or Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ansi_names.hpp"
#include "loader.hpp"
#include "loader_support.hpp"
#include "platform/platform.hpp"
#include "reader.hpp"
#include "support.hpp"

namespace i18nres {
namespace {

using test::languages;
using test::PathRecorder;
using test::TempDir;
using test::text;

TEST(WindowsSearch, IgnoresLetterCaseAndSkipsDirectories) {
  TempDir dir;
  dir.write("LANG_EN.PROPERTIES", "#a=upper\n");
  dir.write("lang_fr.properties", "#a=fr\n");
  dir.write("notes.txt", "#a=notes\n");
  std::filesystem::create_directory(dir.path() / "lang_old.properties");
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, dir.str());
  EXPECT_EQ(languages(catalogue), (std::vector<std::string>{"EN", "fr"}));
  EXPECT_EQ(*asOptional(catalogue.textOf("EN", "a")), "upper");
}

TEST(WindowsSearch, ReadsAFileThatIsStillOpenForWriting) {
  TempDir dir;
  const std::string path = dir.write("lang_en.properties", "#a=1\n");
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, dir.str());
  CloseHandle(writer);
  ASSERT_TRUE(asOptional(catalogue.textOf("en", "a")));
  EXPECT_EQ(*asOptional(catalogue.textOf("en", "a")), "1");
}

TEST(WindowsSearch, ADirectoryNameTooLongForTheNarrowSearchFindsNothing) {
  for (const std::size_t length : {250u, 600u, 5000u}) {
    Catalogue catalogue;
    loadLanguageDirectory(catalogue, "C:\\" + std::string(length, 'd'));
    EXPECT_TRUE(catalogue.empty()) << length;
    loadLanguageFile(catalogue, "C:\\" + std::string(length, 'd'), "lang_en.properties");
    ASSERT_NE(catalogue.findLanguage("en"), nullptr);
    EXPECT_EQ(catalogue.findLanguage("en")->size(), 0u);
  }
}

// A directory named in the ANSI code page loads with and without its trailing separator;
// on code page 936, the name ends in a character whose trail byte is the byte of '\'.
TEST(WindowsSearch, ADirectoryNamedInTheCodePageLoadsWithOrWithoutItsSeparator) {
  const auto names = test::ansiNames();
  if (!names) GTEST_SKIP() << "no names for code page " << GetACP();
  TempDir base;
  const std::string directory = test::makeAnsiDirectory(
      base.str(), names->directory, "lang_" + names->language + ".properties", "#a=1\n");
  for (const std::string& given : {directory, directory + "\\"}) {
    Catalogue catalogue;
    loadLanguageDirectory(catalogue, given);
    EXPECT_EQ(languages(catalogue), std::vector<std::string>{names->language}) << GetACP();
  }
  // A name of one byte 0x5C short stays whole, as does one without a separator.
  EXPECT_EQ(platform::withoutTrailingSeparator("C:\\d\\"), "C:\\d");
  EXPECT_EQ(platform::withoutTrailingSeparator("C:\\d"), "C:\\d");
  EXPECT_EQ(platform::withoutTrailingSeparator(names->directory), names->directory);
}

// Under code page 936, 乢 is 81 5F: its trail byte is the byte of '_', which must not
// start the language. Windows reads the name by characters, and so does the loader.
TEST(WindowsSearch, AFileNameInTheCodePageGivesTheLanguageAfterAWholeUnderscore) {
  if (GetACP() != 936) GTEST_SKIP() << "for code page 936, not " << GetACP();
  TempDir dir;
  const std::string name = "\x81\x5F_ja.properties";  // 乢_ja.properties
  const std::string path = dir.str() + "\\" + name;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD wrote = 0;
  WriteFile(handle, "#a=1\n", 5, &wrote, nullptr);
  CloseHandle(handle);
  Catalogue catalogue;
  loadLanguageFile(catalogue, dir.str(), name);
  EXPECT_EQ(languages(catalogue), std::vector<std::string>{"ja"});
  EXPECT_EQ(platform::findWholeCharacter("\x81\x5F_x", '_'), 2u);
  EXPECT_EQ(platform::findWholeCharacter("a_\x81\x5F", '_'), 1u);
  EXPECT_EQ(platform::findWholeCharacter("\x81\x5F", '_'), std::string_view::npos);
  // In the wide form of the same name the trail byte is no unit of its own.
  EXPECT_EQ(languageOfFileName(std::wstring_view(L"\u4E62_ja.properties")), L"ja");
  EXPECT_EQ(languageOfFileName(std::wstring_view(L"\u4E62.properties")), std::nullopt);
}

// The narrow loaders open each listed file by the name the ANSI code page gives it, as a
// narrow host would: a file whose name it cannot spell (Thai, under 936 or 1252) is not
// read, and its language is the narrow spelling, registered with no texts.
TEST(WindowsSearch, AFileNameTheCodePageCannotSpellIsNotReadUnderAnotherName) {
  if (GetACP() == 874) GTEST_SKIP() << "code page 874 spells Thai";
  TempDir dir;
  {
    std::ofstream out(dir.path() / L"lang_\u0E01.properties", std::ios::binary);
    out << "#a=1\n";
  }
  dir.write("lang_en.properties", "#a=en\n");
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, dir.str());
  const std::string spelled = platform::narrowFromPath(L"\u0E01");
  EXPECT_EQ(languages(catalogue).size(), 2u);
  ASSERT_NE(catalogue.findLanguage(spelled), nullptr);
  EXPECT_EQ(catalogue.findLanguage(spelled)->size(), 0u);
  EXPECT_EQ(text(catalogue, "en", "a"), "en");
}

}  // namespace
}  // namespace i18nres
