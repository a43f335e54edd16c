// What a Unicode host takes: folders named in UTF-16, the user's language chosen, and the
// loaded languages listed; through the public header and the shared library only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "i18nres/i18nres.h"
#include "support.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using i18nres::test::TempDir;
using Units = std::basic_string<i18nres_char16>;

// A path's UTF-16 units, as a host has them.
Units unitsOf(const fs::path& path) {
  const std::u16string units = path.u16string();
  return Units(units.begin(), units.end());
}

// What a call that hands out a name gave, given back; nothing for null.
std::optional<std::string> taken(char* name) {
  if (name == nullptr) return std::nullopt;
  std::string copy(name);
  freeI18nRes(name);
  return copy;
}

std::optional<std::string> text(const char* language, const char* key) {
  char* found = nullptr;
  getI18nRes(language, key, &found);
  return taken(found);
}

std::optional<std::string> choose(const char* wanted) {
  char* language = reinterpret_cast<char*>(1);
  EXPECT_EQ(chooseI18nResLanguage(wanted, &language), 0);
  return taken(language);
}

// Makes directory and writes a file in it, by their full paths; past MAX_PATH on Windows too.
void writeFile(const fs::path& directory, const fs::path& name, const std::string& bytes) {
#ifdef _WIN32
  const std::wstring full = L"\\\\?\\" + fs::absolute(directory).make_preferred().wstring();
  for (std::size_t at = full.find(L'\\', 7); at != std::wstring::npos;
       at = full.find(L'\\', at + 1))
    CreateDirectoryW(full.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(full.c_str(), nullptr);
  const std::wstring file = full + L"\\" + name.wstring();
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD wrote = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(handle);
#else
  fs::create_directories(directory);
  std::ofstream(directory / name, std::ios::binary) << bytes;
#endif
}

class UnicodeHost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(clearI18nResources(), 0); }
  void TearDown() override { clearI18nResources(); }
};

// A folder whose name no narrow code page but UTF-8 spells, and one of 300 characters.
TEST_F(UnicodeHost, AnyFolderLoadsThroughTheWideLoaders) {
  TempDir base;
  const fs::path chinese =
      base.path() / fs::u8path(u8"\u7528\u6237") / fs::u8path(u8"\u5E94\u7528") / "res";
  fs::path deep = base.path();
  while (unitsOf(deep).size() < 300) deep /= std::string(40, 'd');
  for (const fs::path& directory : {chinese, deep}) {
    writeFile(directory, "lang_zh_CN.properties", "#ok=\xE7\xA1\xAE\xE5\xAE\x9A\n");
    writeFile(directory, fs::u8path(u8"lang_\u4E2D\u6587.properties"), "#ok=zh\n");
    clearI18nResources();
    EXPECT_EQ(loadI18nResourcesW(unitsOf(directory).c_str()), 0);
    EXPECT_EQ(text("zh_CN", "ok"), "\xC8\xB7\xB6\xA8") << directory;
    EXPECT_EQ(text("\xE4\xB8\xAD\xE6\x96\x87", "ok"), "zh") << directory;  // 中文, in UTF-8
    // One trailing separator is ignored, as by the narrow loader.
    clearI18nResources();
    const Units withSeparator = unitsOf(directory) + i18nres_char16(fs::path::preferred_separator);
    loadI18nResourcesW(withSeparator.c_str());
    EXPECT_EQ(text("zh_CN", "ok"), "\xC8\xB7\xB6\xA8") << directory;
    clearI18nResources();
    const Units name = unitsOf(fs::u8path(u8"lang_\u4E2D\u6587.properties"));
    EXPECT_EQ(loadI18nResourceW(unitsOf(directory).c_str(), name.c_str()), 0);
    EXPECT_EQ(text("\xE4\xB8\xAD\xE6\x96\x87", "ok"), "zh") << directory;
  }
}

TEST_F(UnicodeHost, ANameWithALoneSurrogateLoadsNothing) {
  TempDir dir;
  writeFile(dir.path(), "lang_en.properties", "#a=1\n");
  const Units directory = unitsOf(dir.path());
  const Units lone = directory + i18nres_char16(0xD800);
  const Units file = unitsOf("lang_en.properties");
  const Units badFile = unitsOf("lang_en") + i18nres_char16(0xDC00) + unitsOf(".properties");
  const Units trailing = unitsOf("lang_") + i18nres_char16(0xD83D) + unitsOf(".properties");
  loadI18nResourcesW(lone.c_str());
  loadI18nResourceW(lone.c_str(), file.c_str());
  loadI18nResourceW(directory.c_str(), badFile.c_str());
  loadI18nResourceW(directory.c_str(), trailing.c_str());
  EXPECT_EQ(getI18nResLanguage(0, nullptr), 0);
  char* first = reinterpret_cast<char*>(1);
  getI18nResLanguage(0, &first);
  EXPECT_EQ(taken(first), std::nullopt);  // nothing registered, not even an empty table
  // The same names, well formed, load.
  loadI18nResourceW(directory.c_str(), file.c_str());
  EXPECT_EQ(text("en", "a"), "1");
}

TEST_F(UnicodeHost, LanguagesAreListedInByteOrderWithTheFallbackAsEmpty) {
  TempDir dir;
  dir.write("lang_zh_CN.properties", "#a=1\n");
  dir.write("lang_en.properties", "#a=1\n");
  const auto listed = [] {
    std::vector<std::string> names;
    for (int i = 0;; ++i) {
      char* name = reinterpret_cast<char*>(1);
      EXPECT_EQ(getI18nResLanguage(i, &name), 0);
      const std::optional<std::string> got = taken(name);
      if (!got) break;
      names.push_back(*got);
    }
    return names;
  };
  EXPECT_EQ(listed(), std::vector<std::string>{});
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(listed(), (std::vector<std::string>{"en", "zh_CN"}));
  dir.write("lang_.properties", "#a=fallback\n");
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(listed(), (std::vector<std::string>{"", "en", "zh_CN"}));
  char* name = reinterpret_cast<char*>(1);
  EXPECT_EQ(getI18nResLanguage(-1, &name), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(getI18nResLanguage(3, &name), 0);
  EXPECT_EQ(name, nullptr);
}

// The choice is the host's to pass on: getI18nRes itself answers only the exact name.
TEST_F(UnicodeHost, AChosenLanguageIsPassedOnAndGetI18nResStaysExact) {
  TempDir dir;
  dir.write("lang_zh_CN.properties", "#a=zh_CN\n");
  dir.write("lang_zh_TW.properties", "#a=zh_TW\n");
  dir.write("lang_.properties", "#a=fallback\n");
  EXPECT_EQ(choose("zh-CN"), std::nullopt);  // nothing loaded, no fallback
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(text("zh-CN", "a"), "fallback");
  const struct {
    const char* wanted;
    const char* expected;
  } cases[] = {{"zh-CN", "zh_CN"},
               {"zh-HK", "zh_TW"},
               {"zh", "zh_CN"},
               {"fr-FR,zh-Hant", "zh_TW"},
               {"ja", ""}};
  for (const auto& c : cases) {
    const std::optional<std::string> chosen = choose(c.wanted);
    ASSERT_EQ(chosen, c.expected) << c.wanted;
    EXPECT_EQ(text(chosen->c_str(), "a"), c.expected[0] == '\0' ? "fallback" : c.expected);
  }
  EXPECT_EQ(chooseI18nResLanguage("zh", nullptr), 0);
}

// With no list of the host's own, the user's: gettext's variables, or Windows' languages
// (the test runs under a locale that LC_ALL names, from which Wine takes them).
TEST_F(UnicodeHost, NoListChoosesTheUsersLanguage) {
  TempDir dir;
  dir.write("lang_zh_CN.properties", "#a=1\n");
  dir.write("lang_zh_TW.properties", "#a=1\n");
  dir.write("lang_en.properties", "#a=1\n");
  dir.write("lang_.properties", "#a=1\n");
  loadI18nResources(dir.str().c_str());
#ifdef _WIN32
  const char* locale = std::getenv("LC_ALL");
  const std::string user = locale != nullptr ? locale : "";
  if (user.rfind("zh_TW", 0) == 0) {
    EXPECT_EQ(choose(nullptr), "zh_TW");
  } else if (user.rfind("en_US", 0) == 0) {
    EXPECT_EQ(choose(""), "en");
  } else {
    GTEST_SKIP() << "no user language to expect under LC_ALL=" << user;
  }
#else
  const struct {
    const char* language;
    const char* all;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"zh_HK:en", nullptr, "en_US.UTF-8", "zh_TW"},  // zh_HK is written in Hant
      {"fr:zh_CN", nullptr, "de_DE.UTF-8", "zh_CN"},
      {nullptr, nullptr, "zh_TW.UTF-8", "zh_TW"},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh_CN"},
      {"zh_TW", nullptr, "C", ""},  // gettext ignores LANGUAGE under the C locale
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    i18nres::test::setEnvironment("LANGUAGE", c.language);
    i18nres::test::setEnvironment("LC_ALL", c.all);
    i18nres::test::setEnvironment("LC_MESSAGES", nullptr);
    i18nres::test::setEnvironment("LANG", c.lang);
    EXPECT_EQ(choose(nullptr), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    EXPECT_EQ(choose(""), c.expected);
  }
  for (const char* name : {"LANGUAGE", "LC_ALL", "LANG"})
    i18nres::test::setEnvironment(name, nullptr);
#endif
}

}  // namespace
