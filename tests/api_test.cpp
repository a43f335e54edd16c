// The exported functions, through the public header and the shared library only.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <optional>
#include <string>

#include "i18nres/i18nres.h"
#include "support.hpp"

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
