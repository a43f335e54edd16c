// setI18nResEncoding through the public header and the shared library: each text stored
// is what libiconv itself makes of it in the chosen encoding, or the text as read.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "i18nres/i18nres.h"
#include "iconv_call.hpp"  // the library's own header-only iconv call, not its code
#include "support.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using i18nres::test::TempDir;

// The entries of the test: Chinese in simplified and in traditional characters, Japanese,
// a euro sign, ASCII.
const char* const kFile = "#zh=确定\n#tw=確定\n#ja=確認する\n#eur=5 €\n#ascii=OK\n";
const char* const kKeys[] = {"zh", "tw", "ja", "eur", "ascii"};
const char* const kTexts[] = {"确定", "確定", "確認する", "5 €", "OK"};

// What libiconv makes of utf8 in encoding, or utf8 itself when it does not convert whole.
std::string asLibiconvGives(const char* encoding, const std::string& utf8) {
  const i18nres::IconvDescriptor cd(encoding, "UTF-8");
  if (!cd) return utf8;
  std::string out(utf8.size() * 4 + 8, '\0');
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char* to = &out[0];
  std::size_t outLeft = out.size();
  const std::size_t result = i18nres::convertBytes(cd.get(), &in, &inLeft, &to, &outLeft);
  if (result != 0 || inLeft != 0) return utf8;
  out.resize(out.size() - outLeft);
  return out;
}

std::optional<std::string> text(const char* language, const char* key) {
  char* got = nullptr;
  getI18nRes(language, key, &got);
  std::optional<std::string> result;
  if (got != nullptr) result = got;
  freeI18nRes(got);
  return result;
}

class Encoding : public ::testing::Test {
 protected:
  void SetUp() override {
    clearI18nResources();
    dir.write("lang_x.properties", kFile);
  }
  void TearDown() override {
    clearI18nResources();
    setI18nResEncoding("GB2312");
  }
  // Loads the file in encoding (as the host names it) and checks every text against what
  // libiconv gives in libiconvName.
  void expectLoadedAs(const char* encoding, const char* libiconvName) {
    ASSERT_EQ(setI18nResEncoding(encoding), 0) << encoding;
    clearI18nResources();
    loadI18nResources(dir.str().c_str());
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
      EXPECT_EQ(text("x", kKeys[i]), asLibiconvGives(libiconvName, kTexts[i]))
          << encoding << " " << kKeys[i];
  }
  TempDir dir;
};

TEST_F(Encoding, EachTextIsWhatLibiconvGivesInTheChosenEncoding) {
  for (const char* encoding : {"GB2312", "CP936", "CP950", "CP932", "CP1252", "GB18030"})
    expectLoadedAs(encoding, encoding);
  // The same names in any letter case.
  expectLoadedAs("cp936", "CP936");
}

TEST_F(Encoding, TheDefaultIsGb2312AndATextConvertsInOneEncodingAndNotAnother) {
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(text("x", "zh"), asLibiconvGives("GB2312", "确定"));
  EXPECT_EQ(text("x", "tw"), "確定");  // GB2312 lacks 確: handed out as read
  ASSERT_EQ(setI18nResEncoding("CP950"), 0);
  // Texts loaded before stay as they were; a later load takes the new encoding.
  EXPECT_EQ(text("x", "tw"), "確定");
  loadI18nResource(dir.str().c_str(), "lang_y.properties");  // nothing there: no change
  clearI18nResources();
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(text("x", "tw"), asLibiconvGives("CP950", "確定"));
  EXPECT_NE(text("x", "tw"), "確定");
}

TEST_F(Encoding, RefusesWhatItCannotTakeAndChangesNothing) {
  ASSERT_EQ(setI18nResEncoding("CP950"), 0);
  EXPECT_EQ(setI18nResEncoding(nullptr), -1);
  EXPECT_EQ(setI18nResEncoding("NO-SUCH-ENCODING"), -1);
  EXPECT_EQ(setI18nResEncoding(""), -1);
#ifndef _WIN32
  EXPECT_EQ(setI18nResEncoding("ANSI"), -1);  // no ANSI code page here
#endif
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(text("x", "tw"), asLibiconvGives("CP950", "確定"));  // still CP950
}

// Only encodings that a char* can carry are taken: one whose ASCII is not ASCII or that
// puts NUL bytes in a text would give hosts texts cut short, and a stateful one would
// leave each text shifted.
TEST_F(Encoding, TakesOnlyWhatACharPointerCanCarry) {
  for (const char* refused : {"UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32", "UCS-2", "UCS-4",
                              "WCHAR_T", "UTF-7", "ISO-2022-JP", "HZ"}) {
    EXPECT_EQ(setI18nResEncoding(refused), -1) << refused;
  }
  for (const char* taken : {"UTF-8", "GB18030", "CP932", "CP949", "ISO-8859-1", "KOI8-R"}) {
    EXPECT_EQ(setI18nResEncoding(taken), 0) << taken;
  }
  setI18nResEncoding("GB2312");
}

#ifdef _WIN32
// "ANSI" is the process's code page: 936 or 1252 in the runs under Wine.
TEST_F(Encoding, AnsiIsTheProcesssCodePage) {
  const std::string page = "CP" + std::to_string(GetACP());
  expectLoadedAs("ANSI", page.c_str());
  expectLoadedAs("ansi", page.c_str());
}
#endif

}  // namespace
