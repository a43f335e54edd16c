// setI18nResEncoding through the public header and the shared library: each text stored
// is what libiconv itself makes of it in the chosen encoding, or the text as read.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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
// A narrow text in a Windows code page chosen by name means on Windows what the file says:
// every character of the Basic Multilingual Plane, alone in its text, is handed out in a
// form that MultiByteToWideChar reads back as that very character, or as read (UTF-8). Its
// UTF-16 text is the character, either way.
TEST_F(Encoding, NarrowTextsInAWindowsCodePageReadAsWindowsReadsThem) {
  std::string file;
  std::vector<std::u16string> characters;
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char utf8[4];
    const std::size_t length = c < 0x800 ? 2 : 3;
    if (length == 2) {
      utf8[0] = static_cast<char>(0xC0 | c >> 6);
      utf8[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8[0] = static_cast<char>(0xE0 | c >> 12);
      utf8[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
    file += "#" + std::to_string(characters.size()) + "=" + std::string(utf8, length) + "\n";
    characters.push_back(std::u16string(1, static_cast<char16_t>(c)));
  }
  TempDir sweep;
  sweep.write("lang_all.properties", file);
  for (const unsigned codePage : {932u, 936u, 950u, 949u, 1252u}) {
    const std::string name = "CP" + std::to_string(codePage);
    ASSERT_EQ(setI18nResEncoding(name.c_str()), 0) << name;
    clearI18nResources();
    loadI18nResources(sweep.str().c_str());
    std::size_t converted = 0, otherwise = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const std::string key = std::to_string(i);
      const std::optional<std::string> narrow = text("all", key.c_str());
      ASSERT_TRUE(narrow) << key;
      wchar_t* wide = nullptr;
      getI18nResW("all", key.c_str(), &wide);
      ASSERT_NE(wide, nullptr);
      EXPECT_EQ(static_cast<char16_t>(wide[0]), characters[i][0]) << name << " " << key;
      freeI18nResW(wide);
      wchar_t read[4] = {};
      const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow->data(),
                                            static_cast<int>(narrow->size()), read, 4);
      if (units == 1 && static_cast<char16_t>(read[0]) == characters[i][0]) {
        ++converted;
        continue;
      }
      // Else it must be the file's UTF-8 as read.
      const int back = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, narrow->data(),
                                           static_cast<int>(narrow->size()), read, 4);
      EXPECT_TRUE(back == 1 && static_cast<char16_t>(read[0]) == characters[i][0])
          << name << ": U+" << std::hex << static_cast<unsigned>(characters[i][0])
          << " comes back as another character";
      ++otherwise;
    }
    EXPECT_GT(converted, 100u) << name;
    std::printf("%s: %zu characters converted, %zu as read\n", name.c_str(), converted, otherwise);
  }
  // The characters Windows reads otherwise than libiconv writes them are handed out as read.
  ASSERT_EQ(setI18nResEncoding("CP932"), 0);
  clearI18nResources();
  TempDir wave;
  wave.write("lang_ja.properties",
             "#wave=1\xE3\x80\x9C"
             "10\n#a=\xE3\x81\x82\n");
  loadI18nResources(wave.str().c_str());
  EXPECT_EQ(text("ja", "wave"),
            "1\xE3\x80\x9C"
            "10");                         // 〜 as read
  EXPECT_EQ(text("ja", "a"), "\x82\xA0");  // あ converted
}

// "ANSI" is the process's code page: 936 or 1252 in the runs under Wine.
TEST_F(Encoding, AnsiIsTheProcesssCodePage) {
  const std::string page = "CP" + std::to_string(GetACP());
  expectLoadedAs("ANSI", page.c_str());
  expectLoadedAs("ansi", page.c_str());
}
#endif

}  // namespace
