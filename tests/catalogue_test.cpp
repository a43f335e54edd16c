#include "catalogue.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace i18nres {
namespace {

std::optional<std::string> lookup(const Catalogue& catalogue, std::string_view language,
                                  std::string_view key) {
  const auto text = found(catalogue.textOf(language, key));
  return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageTable* en = catalogue.registerLanguage("en");
    ASSERT_NE(en, nullptr);
    en->add("ok", "OK");
    LanguageTable* fallback = catalogue.registerLanguage("");
    ASSERT_NE(fallback, nullptr);
    fallback->add("ok", "fallback OK");
    fallback->add("fallback_only", "from the fallback");
    catalogue.registerLanguage("empty");
  }
  Catalogue catalogue;
};

TEST_F(CatalogueTest, FallbackAppliesToAbsentLanguagesOnly) {
  struct Case {
    const char* language;
    const char* key;
    std::optional<std::string> text;
  } cases[] = {
      {"en", "ok", "OK"},
      {"fr", "ok", "fallback OK"},  // absent language: fallback table
      {"fr", "fallback_only", "from the fallback"},
      {"en", "fallback_only", std::nullopt},  // present language lacking the key
      {"empty", "ok", std::nullopt},          // an empty table does not fall back
      {"EN", "ok", "fallback OK"},            // 'EN' is not 'en'
      {"en", "OK", std::nullopt},             // keys are case-sensitive
      {"en ", "ok", "fallback OK"},           // no trimming
      {"", "ok", "fallback OK"},
      {"fr", "missing", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup(catalogue, c.language, c.key), c.text) << c.language << "/" << c.key;
  }
}

TEST(Catalogue, WithoutFallbackAnAbsentLanguageFindsNothing) {
  Catalogue catalogue;
  catalogue.registerLanguage("en")->add("ok", "OK");
  EXPECT_FALSE(found(catalogue.textOf("fr", "ok")));
  catalogue.clear();
  EXPECT_TRUE(catalogue.empty());
  EXPECT_FALSE(found(catalogue.textOf("en", "ok")));
}

TEST(Catalogue, RegisteringTwiceKeepsTheFirstTable) {
  Catalogue catalogue;
  catalogue.registerLanguage("en")->add("ok", "first");
  EXPECT_EQ(catalogue.registerLanguage("en"), nullptr);
  EXPECT_EQ(lookup(catalogue, "en", "ok"), "first");
}

TEST(LanguageTable, FirstInsertionWinsAndEveryKeySurvivesGrowth) {
  LanguageTable table;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(table.add("key." + std::to_string(i), "text " + std::to_string(i)));
  }
  EXPECT_FALSE(table.add("key.7", "replaced"));
  EXPECT_TRUE(table.add("", "empty key"));
  EXPECT_EQ(table.size(), 5001u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(found(table.textOf("key." + std::to_string(i))), "text " + std::to_string(i));
  }
  EXPECT_EQ(found(table.textOf("")), "empty key");
  EXPECT_FALSE(found(table.textOf("key.5000")));
  EXPECT_FALSE(found(table.textOf("key.")));
}

TEST(LanguageTable, RecordsOfAnyLengthAroundTheShortHeadersLimit) {
  LanguageTable table;
  table.reserve(2, 10);  // a hint far too small: the table grows past it
  const std::size_t lengths[] = {0, 1, 0xFFFE, 0xFFFF, 0x10000};
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::size_t keyLength : lengths) {
    for (const std::size_t textLength : lengths) {
      std::string key(keyLength, 'k');
      if (!key.empty()) key.back() = static_cast<char>('a' + entries.size());
      const std::string text(textLength, static_cast<char>('A' + entries.size()));
      if (table.add(key, text)) entries.emplace_back(key, text);
    }
  }
  table.shrink();
  ASSERT_EQ(table.size(), entries.size());
  for (const auto& [key, text] : entries) {
    ASSERT_EQ(found(table.textOf(key)), text) << key.size() << "/" << text.size();
  }
}

TEST(LanguageTable, KeysAreOrderedByUnsignedBytes) {
  LanguageTable table;
  for (const char* key : {"b", "\xff", "a", "ab", ""}) table.add(key, "x");
  const std::vector<std::string_view> expected = {"", "a", "ab", "b", "\xff"};
  EXPECT_EQ(table.keys(), expected);
}

TEST(LanguageTable, KeysAndTextsAreKeptByteForByte) {
  LanguageTable table;
  const std::string key("a\0b", 3);
  table.add(key, std::string("x\0y", 3));
  EXPECT_FALSE(found(table.textOf("a")));
  EXPECT_EQ(found(table.textOf(key)), std::string("x\0y", 3));
}

TEST_F(CatalogueTest, TheAnsweringLanguageIsTheLanguageElseTheFallback) {
  EXPECT_EQ(catalogue.answering("en")->first, "en");
  EXPECT_EQ(catalogue.answering("empty")->first, "empty");  // empty, and still no fallback
  EXPECT_EQ(catalogue.answering("fr")->first, "");
  EXPECT_EQ(&catalogue.answering("fr")->second, catalogue.findLanguage(""));
  Catalogue withoutFallback;
  withoutFallback.registerLanguage("en");
  EXPECT_EQ(withoutFallback.answering("fr"), nullptr);
}

TEST(Catalogue, ManyLanguagesAndTheFallbackStayFindable) {
  Catalogue catalogue;
  for (int i = 0; i < 100; ++i) {
    catalogue.registerLanguage("l" + std::to_string(i))->add("k", std::to_string(i));
    if (i == 50) catalogue.registerLanguage("")->add("k", "fallback");
  }
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(lookup(catalogue, "l" + std::to_string(i), "k"), std::to_string(i));
  EXPECT_EQ(lookup(catalogue, "l100", "k"), "fallback");
  catalogue.clear();
  EXPECT_FALSE(found(catalogue.textOf("l1", "k")));
  EXPECT_FALSE(found(catalogue.textOf("l100", "k")));
}

TEST(CopyText, CopiesExactlyTheViewAndEndsItWithANul) {
  // Stored texts are views into an arena: the byte after one is the next record, not a NUL.
  const std::string arena = "plainXYZ";
  for (const std::string_view stored :
       {std::string_view(arena).substr(0, 0), std::string_view(arena).substr(0, 5)}) {
    // Leave a chunk of the same size dirty, so that a missing NUL shows: malloc hands it
    // out again next (and AddressSanitizer fills fresh chunks itself).
    void* dirty = std::malloc(stored.size() + 1);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xFF, stored.size() + 1);
    std::free(dirty);
    std::unique_ptr<char, decltype(&std::free)> copy(copyText(stored), &std::free);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy.get(), stored.size() + 1), std::string(stored) + '\0');
    EXPECT_NE(copy.get(), stored.data());
  }
}

}  // namespace
}  // namespace i18nres
