// The exported functions, through the public header and the shared library only.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale>
#include <optional>
#include <string>

#include "i18nres/i18nres.h"
#include "i18nres/version.h"
#include "support.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using i18nres::test::fixturePath;
using i18nres::test::hex;

// A text handed out by the library, given back when the test is done with it.
struct Text {
  Text(const char* language, const char* key) { EXPECT_EQ(getI18nRes(language, key, &pointer), 0); }
  ~Text() { freeI18nRes(pointer); }
  std::optional<std::string> str() const {
    if (pointer == nullptr) return std::nullopt;
    return std::string(pointer);
  }
  char* pointer = reinterpret_cast<char*>(1);  // proves that getI18nRes writes it
};

// A text handed out in UTF-16, given back when the test is done with it.
struct WideText {
  WideText(const char* language, const char* key) {
    EXPECT_EQ(getI18nResW(language, key, &pointer), 0);
  }
  ~WideText() { freeI18nResW(pointer); }
  std::optional<std::u16string> str() const {
    if (pointer == nullptr) return std::nullopt;
    return std::u16string(reinterpret_cast<const char16_t*>(pointer));
  }
  i18nres_char16* pointer = reinterpret_cast<i18nres_char16*>(1);
};

class Api : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(clearI18nResources(), 0); }
  void TearDown() override { clearI18nResources(); }
};

TEST_F(Api, OverviewExampleByteForByte) {
  i18nres::test::TempDir dir;
  dir.write("lang_zh_CN.properties", "#ok=" + hex("E7 A1 AE E5 AE 9A") + "\n");
  EXPECT_EQ(loadI18nResources(dir.str().c_str()), 0);
  char* text = nullptr;
  EXPECT_EQ(getI18nRes("zh_CN", "ok", &text), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::memcmp(text, hex("C8 B7 B6 A8").c_str(), 5), 0);  // NUL included
  freeI18nRes(text);
}

TEST_F(Api, AHitIsAFreshCopyOfExactlyItsTextEndedByANul) {
  // Stored texts lie back to back: the byte after one is the next record, not a NUL.
  i18nres::test::TempDir dir;
  dir.write("lang_.properties", "#empty=\n#plain=plainXYZ\n#five=plain\n");
  EXPECT_EQ(loadI18nResources(dir.str().c_str()), 0);
  for (const std::string key : {"empty", "five"}) {
    const std::size_t size = key == "empty" ? 0 : 5;
    // Leave a chunk of the same size dirty, so that a missing NUL shows: malloc hands it
    // out again next (and AddressSanitizer fills fresh chunks itself).
    void* dirty = std::malloc(size + 1);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xFF, size + 1);
    std::free(dirty);
    const Text text("", key.c_str());
    ASSERT_NE(text.pointer, nullptr);
    EXPECT_EQ(std::string(text.pointer, size + 1), std::string("plain", size) + '\0') << key;
  }
}

// Each text as the file has it, in UTF-16, whatever the encoding and whether its narrow
// form converted; what is not UTF-8 is U+FFFD for each invalid sequence as Windows reads
// them (the Windows test holds that to MultiByteToWideChar itself).
TEST_F(Api, AUtf16HitIsTheFilesTextExactly) {
  const struct {
    const char* bytes;
    std::u16string utf16;
  } cases[] = {
      {"确定", u"确定"},  // converts to GB2312
      {"確定", u"確定"},  // 確 has no GB2312 form: stored as read
      {"5 €", u"5 €"},    // converts in CP936 only
      {"OK", u"OK"},
      {"😀 ok", u"\U0001F600 ok"},             // beyond the BMP: a surrogate pair
      {"中\U000E0001文", u"中\U000E0001文"},  // a tag character, which libiconv drops
      {"〜と・", u"〜と・"},
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                // overlong: C0 starts nothing
      {"x\xE4\xB8", u"x\uFFFD"},                    // cut short: one maximal subpart
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD"},            // overlong: E0 80, then AF
      {"\xED\xA0\x80", u"\uFFFD\uFFFD"},            // a surrogate: ED A0, then 80
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF: F4 90, 80, 80
      {"\xF0\x9F\x98"
       "!",
       u"\uFFFD!"},
      {"", u""},
  };
  std::string file;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    file += "#k" + std::to_string(i) + "=" + cases[i].bytes + "\n";
  file += std::string("#nul=ab\0cd\n", 12);
  for (const char* encoding : {"GB2312", "CP936", "UTF-8", "ISO-8859-1"}) {
    ASSERT_EQ(setI18nResEncoding(encoding), 0) << encoding;
    i18nres::test::TempDir dir;
    dir.write("lang_zh.properties", file);
    clearI18nResources();
    loadI18nResources(dir.str().c_str());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const std::string key = "k" + std::to_string(i);
      EXPECT_EQ(WideText("zh", key.c_str()).str(), cases[i].utf16) << encoding << " " << key;
      // Through the fallback too.
      EXPECT_EQ(WideText("xx", key.c_str()).str(), std::nullopt);
    }
    EXPECT_EQ(WideText("zh", "nul").str(), u"ab");
  }
  setI18nResEncoding("GB2312");
}

#ifdef _WIN32
// Windows' own decoder is the judge: the UTF-16 text is what MultiByteToWideChar makes of
// the file's bytes, valid UTF-8 or not.
TEST_F(Api, AUtf16HitIsWhatWindowsMakesOfTheFilesBytes) {
  const std::string texts[] = {
      "确定",
      "確定",
      "〜 ～ ‖ − ¢ £ ¬ ¥",
      "😀",
      "中\U000E0001文",
      "a\xFF"
      "b",
      "\xC0\x80",
      "x\xE4\xB8",
      "\xE0\x80\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF0\x9F\x98!",
      "\x80\x80",
      "\xF5\x80",
      "\xE1\x80\xE2",
      "ok",
  };
  std::string file;
  for (std::size_t i = 0; i < std::size(texts); ++i)
    file += "#k" + std::to_string(i) + "=" + texts[i] + "\n";
  i18nres::test::TempDir dir;
  dir.write("lang_zh.properties", file);
  for (const char* encoding : {"GB2312", "ANSI"}) {
    ASSERT_EQ(setI18nResEncoding(encoding), 0) << encoding;
    clearI18nResources();
    loadI18nResources(dir.str().c_str());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      const int units = MultiByteToWideChar(CP_UTF8, 0, texts[i].data(),
                                            static_cast<int>(texts[i].size()), nullptr, 0);
      std::wstring windows(static_cast<std::size_t>(units), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, texts[i].data(), static_cast<int>(texts[i].size()),
                          &windows[0], units);
      const std::string key = "k" + std::to_string(i);
      i18nres_char16* text = nullptr;
      getI18nResW("zh", key.c_str(), &text);
      ASSERT_NE(text, nullptr) << key;
      EXPECT_EQ(std::wstring(text), windows) << encoding << " " << key;
      freeI18nResW(text);
    }
  }
  setI18nResEncoding("GB2312");
}
#endif

// The version that runs is the one built, the same string at every call, loaded or not.
TEST_F(Api, TheVersionIsTheBuiltOne) {
  const char* version = getI18nResVersion();
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, I18NRES_VERSION_STRING);
  i18nres::test::TempDir dir;
  dir.write("lang_en.properties", "#ok=OK\n");
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(getI18nResVersion(), version);
}

TEST_F(Api, AUtf16LookupFallsBackAndMissesAsTheNarrowOne) {
  EXPECT_EQ(WideText("en", "title").str(), std::nullopt);  // before any load
  loadI18nResources(fixturePath("res").c_str());
  EXPECT_EQ(WideText("en", "title").str(), u"Save as");
  EXPECT_EQ(WideText("de", "fallback_only").str(), u"from the fallback");
  EXPECT_EQ(WideText("en", "fallback_only").str(), std::nullopt);
  loadI18nResource("/no/such/directory", "lang_x.properties");  // x: loaded with no texts
  EXPECT_EQ(WideText("x", "fallback_only").str(), std::nullopt);
  i18nres_char16* text = reinterpret_cast<i18nres_char16*>(1);
  EXPECT_EQ(getI18nResW(nullptr, "title", &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(getI18nResW("en", nullptr, &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(getI18nResW("en", "title", nullptr), 0);
  freeI18nResW(nullptr);
}

// A host's language name in a block of exactly its size, as strdup makes it, is read no
// further than its NUL whichever language was asked last (valgrind and AddressSanitizer
// run this): names of every length up to a word and past it.
TEST_F(Api, ALanguageNameInABlockOfItsOwnSizeIsReadNoFurther) {
  i18nres::test::TempDir dir;
  const char* const names[] = {"", "zh", "zh_CN", "abcdefg", "abcdefgh"};
  for (const char* name : names)
    dir.write("lang_" + std::string(name) + ".properties", "#k=" + std::string(name) + "\n");
  ASSERT_EQ(loadI18nResources(dir.str().c_str()), 0);
  for (const char* remembered : names) {
    for (const char* name : names) {
      char* const asked = static_cast<char*>(std::malloc(std::strlen(name) + 1));
      ASSERT_NE(asked, nullptr);
      std::memcpy(asked, name, std::strlen(name) + 1);
      EXPECT_EQ(Text(remembered, "k").str(), remembered);
      EXPECT_EQ(Text(asked, "k").str(), name) << remembered << " / " << name;
      std::free(asked);
    }
  }
}

// A text counts as converted only when its converted form reads back as the text: libiconv
// drops a tag character, so a text that holds one is handed out as read, not shortened.
TEST_F(Api, ANarrowTextThatWouldLoseACharacterIsHandedOutAsRead) {
  i18nres::test::TempDir dir;
  dir.write("lang_zh.properties", "#tag=中\U000E0001文\n#only=\U000E007F\n#plain=中文\n");
  loadI18nResources(dir.str().c_str());
  EXPECT_EQ(Text("zh", "tag").str(), "中\U000E0001文");
  EXPECT_EQ(Text("zh", "only").str(), "\U000E007F");
  EXPECT_EQ(Text("zh", "plain").str(), hex("D6 D0 CE C4"));
}

TEST_F(Api, EveryCallReturnsZeroAndEveryLookupWritesItsResult) {
  EXPECT_EQ(Text("en", "ok").str(), std::nullopt);  // before any load
  EXPECT_EQ(loadI18nResources("/no/such/directory"), 0);
  EXPECT_EQ(loadI18nResource("/no/such/directory", "lang_x.properties"), 0);
  EXPECT_EQ(loadI18nResources(fixturePath("res").c_str()), 0);
  EXPECT_EQ(Text("en", "title").str(), "Save as");
  EXPECT_EQ(Text("de", "fallback_only").str(), "from the fallback");
  EXPECT_EQ(Text("en", "fallback_only").str(), std::nullopt);
  EXPECT_EQ(Text("en", "nobody has this").str(), std::nullopt);
  // The missing file registered 'x' with no texts, so 'x' does not fall back.
  EXPECT_EQ(Text("x", "fallback_only").str(), std::nullopt);
  EXPECT_EQ(Text("y", "fallback_only").str(), "from the fallback");
  EXPECT_EQ(clearI18nResources(), 0);
  EXPECT_EQ(Text("en", "title").str(), std::nullopt);  // after a clear
}

TEST_F(Api, EachLookupHandsOutAFreshCopy) {
  loadI18nResources(fixturePath("res").c_str());
  Text first("en", "title");
  Text second("en", "title");
  ASSERT_NE(first.pointer, nullptr);
  EXPECT_NE(first.pointer, second.pointer);
  EXPECT_EQ(first.str(), second.str());
  first.pointer[0] = 'X';  // the copy is the caller's to change
  EXPECT_EQ(Text("en", "title").str(), "Save as");
  clearI18nResources();
  EXPECT_EQ(second.str(), "Save as");  // copies outlive a clear
}

TEST_F(Api, ClearingIsHarmlessAtAnyTime) {
  EXPECT_EQ(clearI18nResources(), 0);
  EXPECT_EQ(clearI18nResources(), 0);
  loadI18nResources(fixturePath("res").c_str());
  EXPECT_EQ(clearI18nResources(), 0);
  EXPECT_EQ(loadI18nResources(fixturePath("res").c_str()), 0);  // loads again afterwards
  EXPECT_EQ(Text("en", "title").str(), "Save as");
}

TEST_F(Api, NullArgumentsAreNeverDereferenced) {
  EXPECT_EQ(loadI18nResources(nullptr), 0);
  EXPECT_EQ(loadI18nResource(nullptr, "lang_en.properties"), 0);
  EXPECT_EQ(loadI18nResource(fixturePath("res").c_str(), nullptr), 0);
  loadI18nResources(fixturePath("res").c_str());
  EXPECT_EQ(Text(nullptr, "title").str(), std::nullopt);
  EXPECT_EQ(Text("en", nullptr).str(), std::nullopt);
  EXPECT_EQ(getI18nRes("en", "title", nullptr), 0);
  freeI18nRes(nullptr);
}

TEST_F(Api, ALoadLeavesTheHostsLocalesAlone) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::locale::global(std::locale::classic());
  for (const char* environment : {"C.UTF-8", "xx_XX.BOGUS"}) {
    i18nres::test::setEnvironment("LC_ALL", environment);
    clearI18nResources();
    EXPECT_EQ(loadI18nResources(fixturePath("res").c_str()), 0) << environment;
    EXPECT_EQ(Text("zh_CN", "ok").str(), hex("C8 B7 B6 A8")) << environment;
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << environment;
    EXPECT_EQ(std::locale().name(), "C") << environment;
  }
  i18nres::test::setEnvironment("LC_ALL", nullptr);
}

}  // namespace
