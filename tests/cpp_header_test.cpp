// The C++ header over the C API, as a C++ host uses it.
#include "i18nres/i18nres.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"

namespace {

// Loaded texts are state of the whole library, not of a test, so clear() comes first to drop what
// earlier tests left and last so that nothing reaches later ones.
TEST(CppHeader, OwnsWhatTheLibraryHandsOut) {
  i18nres::clear();
  i18nres::loadDirectory(i18nres::test::fixturePath("res"));
  EXPECT_EQ(i18nres::get("en", "title"), "Save as");
  EXPECT_EQ(i18nres::get("zh_CN", "ok"), i18nres::test::hex("C8 B7 B6 A8"));
  EXPECT_EQ(i18nres::get("de", "fallback_only"), "from the fallback");
  // The fallback does not fill single gaps: de gets its text from there, but en, which has texts
  // of its own, gives nullopt for a key it lacks.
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

TEST(CppHeader, ChoosesTheEncodingOfLaterLoads) {
  i18nres::clear();
  EXPECT_FALSE(i18nres::setEncoding("NO-SUCH-ENCODING"));
  // The view's five characters are followed by " and more", not by a NUL, so the header must pass
  // on exactly "CP936" and not the rest of the literal.
  ASSERT_TRUE(i18nres::setEncoding(std::string_view("CP936 and more").substr(0, 5)));
  i18nres::loadDirectory(i18nres::test::fixturePath("res"));
  EXPECT_EQ(i18nres::get("zh_CN", "ok"), i18nres::test::hex("C8 B7 B6 A8"));  // GBK holds GB2312
  // clear() drops texts but not the chosen encoding, so the default is put back for later tests.
  EXPECT_TRUE(i18nres::setEncoding("GB2312"));
  i18nres::clear();
}

TEST(CppHeader, KnowsItsVersion) {
  EXPECT_EQ(std::to_string(I18NRES_VERSION_MAJOR) + "." + std::to_string(I18NRES_VERSION_MINOR) +
                "." + std::to_string(I18NRES_VERSION_PATCH),
            I18NRES_VERSION_STRING);
  EXPECT_EQ(i18nres::runningVersion(), I18NRES_VERSION_STRING);
}

}  // namespace
