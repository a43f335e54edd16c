// The C++ header over the C API, as a C++ host uses it.
#include "i18nres/i18nres.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"

namespace {

TEST(CppHeader, OwnsWhatTheLibraryHandsOut) {
  // The catalogue is shared by the whole process, so texts left by an earlier test would otherwise
  // answer these lookups.
  i18nres::clear();
  i18nres::loadDirectory(i18nres::test::fixturePath("res"));
  EXPECT_EQ(i18nres::get("en", "title"), "Save as");
  EXPECT_EQ(i18nres::get("zh_CN", "ok"), i18nres::test::hex("C8 B7 B6 A8"));
  EXPECT_EQ(i18nres::get("de", "fallback_only"), "from the fallback");
  // The fallback stands in for a language that is not loaded, as for de above; a loaded one such
  // as en does not borrow a missing key from it.
  EXPECT_EQ(i18nres::get("en", "fallback_only"), std::nullopt);
  const i18nres::Text text = i18nres::getText("en", "ok");
  ASSERT_TRUE(text);
  EXPECT_STREQ(text.get(), i18nres::test::hex("C8 B7 B6 A8").c_str());
  EXPECT_FALSE(i18nres::getText("en", "absent"));
  i18nres::clear();
  i18nres::loadFile(i18nres::test::fixturePath("res"), "lang_en.properties");
  EXPECT_EQ(i18nres::get("en", "title"), "Save as");
  EXPECT_EQ(i18nres::get("de", "ok"), std::nullopt);  // no fallback loaded
  i18nres::clear();
}

// A folder as std::filesystem names it loads whatever the code page lacks, and the user's
// language is chosen and listed among the loaded ones.
TEST(CppHeader, LoadsAFolderByItsPathAndChoosesALanguage) {
  i18nres::clear();
  i18nres::test::TempDir base;
  const std::filesystem::path folder = base.path() / std::filesystem::u8path(u8"\u5E94\u7528");
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // loadDirectory reads it.
  std::ofstream(folder / "lang_zh_TW.properties", std::ios::binary) << "#a=tw\n";
  std::ofstream(folder / "lang_.properties", std::ios::binary) << "#a=fallback\n";
  i18nres::loadDirectory(folder);
  EXPECT_EQ(i18nres::languages(), (std::vector<std::string>{"", "zh_TW"}));
  EXPECT_EQ(i18nres::chooseLanguage("zh-HK"), "zh_TW");
  // Neither language is loaded, so the choice is the fallback's empty name; only with nothing
  // loaded, as at the end, is there no value.
  EXPECT_EQ(i18nres::chooseLanguage("ja,ko"), "");
  EXPECT_EQ(i18nres::get(*i18nres::chooseLanguage("zh-Hant"), "a"), "tw");
  i18nres::clear();
  EXPECT_EQ(i18nres::chooseLanguage("zh-HK"), std::nullopt);
}

TEST(CppHeader, ChoosesTheEncodingOfLaterLoads) {
  i18nres::clear();
  EXPECT_FALSE(i18nres::setEncoding("NO-SUCH-ENCODING"));
  // The view covers just "CP936" with no NUL after it: a wrapper that passed on data() alone would
  // ask for "CP936 and more".
  ASSERT_TRUE(i18nres::setEncoding(std::string_view("CP936 and more").substr(0, 5)));
  i18nres::loadDirectory(i18nres::test::fixturePath("res"));
  EXPECT_EQ(i18nres::get("zh_CN", "ok"), i18nres::test::hex("C8 B7 B6 A8"));  // GBK holds GB2312
  // clear() drops texts but keeps the encoding, so the default is put back for later tests.
  EXPECT_TRUE(i18nres::setEncoding("GB2312"));
  i18nres::clear();
}

TEST(CppHeader, KnowsItsVersion) {
  EXPECT_EQ(std::to_string(I18NRES_VERSION_MAJOR) + "." + std::to_string(I18NRES_VERSION_MINOR) +
                "." + std::to_string(I18NRES_VERSION_PATCH),
            I18NRES_VERSION_STRING);
  // The macros come from the header compiled in, runningVersion() from the library in use, so a
  // mismatched pair fails here.
  EXPECT_EQ(i18nres::runningVersion(), I18NRES_VERSION_STRING);
}

}  // namespace
