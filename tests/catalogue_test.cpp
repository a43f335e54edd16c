#include "catalogue.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace i18nres {
namespace {

std::optional<std::string> lookup(const Catalogue& catalogue, std::string_view language,
                                  std::string_view key) {
  const auto text = asOptional(catalogue.textOf(language, key));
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
  EXPECT_FALSE(asOptional(catalogue.textOf("fr", "ok")));
  catalogue.clear();
  EXPECT_TRUE(catalogue.empty());
  EXPECT_FALSE(asOptional(catalogue.textOf("en", "ok")));
}

// The language found last is tried first; every order of asking must still answer as the
// names alone say, with few languages and with many, by a host's NUL-terminated name (at
// the start of a word, with other bytes after its NUL in that word, and elsewhere) and by a
// measured one. A name holding a NUL must never answer for the part before it.
TEST(Catalogue, LanguageNamesAnswerAsTheNamesSayInAnyOrder) {
  using namespace std::string_view_literals;
  const std::string_view withNul = "zh\0x"sv;
  for (const int host : {0, 1, 3}) {  // where in a word the host's name starts; 0: measured
    for (const int extra : {0, 8}) {
      Catalogue catalogue;
      const auto load = [&catalogue, withNul] {
        for (const std::string_view language :
             {"zh"sv, "zh_CN"sv, ""sv, withNul, "abcdefg"sv, "abcdefgh"sv}) {
          catalogue.registerLanguage(language)->add("k", "in " + std::string(language));
        }
      };
      alignas(8) char spot[32];
      const auto textOf = [&catalogue, host, &spot](const char* language) {
        if (host == 0) return catalogue.textOf(std::string_view(language), "k");
        const std::size_t at = host == 1 ? 8 : 3;
        std::memset(spot, 'g', sizeof spot);
        std::memcpy(spot + at, language, std::strlen(language) + 1);
        return catalogue.textOf(static_cast<const char*>(spot + at), "k");
      };
      load();
      for (int i = 0; i < extra; ++i) catalogue.registerLanguage("x" + std::to_string(i));
      const char* const asked[] = {
          "zh_CN", "zh",      "zh",      "zh_C",     "zh_CN",    "",         "zh_CNx", "zh",
          "z",     "abcdefg", "abcdefg", "abcdefgh", "abcdefgh", "abcdefgg", "abcdef", "abcdefg"};
      const std::string context = "host " + std::to_string(host) + " / " + std::to_string(extra);
      for (int round = 0; round < 2; ++round) {
        for (const char* language : asked) {
          const std::string_view name(language);
          const bool loaded = name == "zh" || name == "zh_CN" || name.empty() ||
                              name == "abcdefg" || name == "abcdefgh";
          const std::string expected = "in " + std::string(loaded ? name : "");
          EXPECT_EQ(textOf(language), expected) << language << " / " << context;
        }
        EXPECT_EQ(textOf("zh_TW"), "in ") << context;  // the fallback, never remembered
        EXPECT_EQ(catalogue.textOf(withNul, "k"), "in " + std::string(withNul)) << context;
        EXPECT_EQ(textOf("zh"), "in zh") << context;
        // After a clear, nothing of the tables before is remembered.
        catalogue.clear();
        EXPECT_EQ(textOf("zh").data(), nullptr) << context;
        load();
      }
    }
  }
}

// A host's name that ends a page, before one that cannot be read, is read no further than
// its NUL, wherever in a word it starts and whichever language is remembered.
TEST(Catalogue, AHostsNameIsNotReadPastItsNul) {
  Catalogue catalogue;
  const char* const names[] = {"", "zh", "zh_CN", "abcdefg", "abcdefgh"};
  for (const char* name : names) catalogue.registerLanguage(name)->add("k", name);
  test::PageBeforeAGap page;
  for (const char* remembered : names) {
    for (const char* name : names) {
      for (std::size_t before = 0; before <= 8; ++before) {
        ASSERT_EQ(catalogue.textOf(remembered, "k"), remembered);
        EXPECT_EQ(catalogue.textOf(page.atEnd(name, before), "k"), name)
            << remembered << " / " << name << " / " << before;
      }
    }
  }
}

TEST(Catalogue, RegisteringTwiceKeepsTheFirstTable) {
  Catalogue catalogue;
  catalogue.registerLanguage("en")->add("ok", "first");
  EXPECT_EQ(catalogue.registerLanguage("en"), nullptr);
  EXPECT_EQ(lookup(catalogue, "en", "ok"), "first");
}

TEST(LanguageTable, FirstInsertionWinsAndEveryKeySurvivesGrowthAndFinishing) {
  LanguageTable table;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(table.add("key." + std::to_string(i), "text " + std::to_string(i)));
  }
  EXPECT_FALSE(table.add("key.7", "replaced"));
  EXPECT_TRUE(table.add("", "empty key"));
  EXPECT_EQ(table.size(), 5001u);
  auto holdsEveryEntry = [&table](int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(asOptional(table.textOf("key." + std::to_string(i))), "text " + std::to_string(i));
    }
    EXPECT_EQ(asOptional(table.textOf("")), "empty key");
    // Misses: absent keys of every group, most of them ended by their home group alone.
    for (int i = count; i < 3 * count; ++i) {
      ASSERT_FALSE(asOptional(table.textOf("key." + std::to_string(i)))) << i;
    }
    EXPECT_FALSE(asOptional(table.textOf("key.")));
  };
  holdsEveryEntry(5000);
  table.finish();
  EXPECT_TRUE(table.finished());
  holdsEveryEntry(5000);
  EXPECT_EQ(table.keys().size(), 5001u);

  // A finished table still takes keys, and still keeps the first text of each.
  EXPECT_FALSE(table.add("key.7", "replaced"));
  EXPECT_TRUE(table.add("key.5000", "text 5000"));
  EXPECT_FALSE(table.finished());
  table.finish();
  holdsEveryEntry(5001);
}

TEST(LanguageTable, AFinishedTableOfOneEntryOrNoneAnswers) {
  LanguageTable none;
  none.reserve(100, 1000);
  none.finish();
  EXPECT_FALSE(asOptional(none.textOf("")));
  EXPECT_TRUE(none.keys().empty());

  LanguageTable one;
  one.add("", "");
  one.finish();
  EXPECT_EQ(asOptional(one.textOf("")), "");
  EXPECT_FALSE(asOptional(one.textOf("a")));
}

TEST(LanguageTable, RecordsOfAnyLengthAroundTheHeadersLimitsKeepTheirForm) {
  // A tiny record holds a key below 0xFF bytes and a text below 0x80, a short one a key
  // below 0xFFFF bytes and a text below 0x8000, the top bit of the text length marking a
  // text stored encoded; every limit and the mark, before and after finishing. (A key is
  // its length of 'k's and a number of one to three digits.)
  LanguageTable table;
  table.reserve(2, 10);  // a hint far too small: the table grows past it
  const std::size_t lengths[] = {0,    1,      0x7F,   0x80,   0xFC,   0xFD,   0xFE,
                                 0xFF, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 0x10000};
  struct Entry {
    std::string key, text;
    bool encoded;
  };
  std::vector<Entry> entries;
  for (const std::size_t keyLength : lengths) {
    for (const std::size_t textLength : lengths) {
      std::string key(keyLength, 'k');
      if (!key.empty()) key.back() = static_cast<char>('a' + entries.size() % 26);
      key += std::to_string(entries.size());
      const std::string text(textLength, static_cast<char>('A' + entries.size() % 26));
      const bool encoded = entries.size() % 2 == 1;
      if (table.addWith(key, [&] { return StoredText{text, encoded}; }))
        entries.push_back({key, text, encoded});
    }
  }
  // Open, finished, and through a slot index.
  for (const int phase : {0, 1, 2}) {
    if (phase == 1) table.finish();
    if (phase == 2) {
      ASSERT_GT(table.indexSlots(SIZE_MAX), 0u);
    }
    ASSERT_EQ(table.size(), entries.size());
    for (const Entry& entry : entries) {
      const StoredText stored = table.storedTextOf(entry.key, LanguageTable::hashOf(entry.key));
      ASSERT_EQ(asOptional(stored.text()), entry.text)
          << entry.key.size() << "/" << entry.text.size();
      EXPECT_EQ(stored.encoded(), entry.encoded) << entry.key.size() << "/" << entry.text.size();
    }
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
  EXPECT_FALSE(asOptional(table.textOf("a")));
  EXPECT_EQ(asOptional(table.textOf(key)), std::string("x\0y", 3));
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
  EXPECT_FALSE(asOptional(catalogue.textOf("l1", "k")));
  EXPECT_FALSE(asOptional(catalogue.textOf("l100", "k")));
}

// The inverse of an odd number modulo 2^64 (Newton's iteration).
constexpr std::uint64_t inverseOf(std::uint64_t odd) {
  std::uint64_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}

constexpr std::uint64_t rotl23(std::uint64_t x) { return x << 23 | x >> 41; }
constexpr std::uint64_t kWordFactor = 0x9E3779B97F4A7C15ull;

std::string asKey(std::uint64_t word) {
  std::string key(8, '\0');
  std::memcpy(&key[0], &word, 8);
  return key;
}

// An attacker's key generator for the hash under seed 0, as if the seed were known: the
// 8-byte key whose hash is exactly wanted, found by running the hash backwards.
std::string keyHashingTo(std::uint64_t wanted) {
  std::uint64_t h = wanted;
  h ^= h >> 29 ^ h >> 58;                 // undoes h ^= h >> 29
  h *= inverseOf(0xD6E8FEB86659FD93ull);  // undoes the multiplication
  h ^= h >> 32;                           // undoes h ^= h >> 32
  const std::uint64_t start = 0xBF58476D1CE4E5B9ull * 9;
  return asKey((h ^ rotl23(start)) * inverseOf(kWordFactor));
}

TEST(LanguageTable, KeysMadeToShareAnIndexGroupUnderOneSeedSpreadUnderTheProcessSeed) {
  constexpr std::size_t kKeys = 40000;
  constexpr std::uint64_t kGroups = 8192;  // as many as an index of 40,000 keys has
  std::vector<std::string> keys;
  for (std::uint64_t i = 0; i < kKeys; ++i) keys.push_back(keyHashingTo(i << 28 | 0x5A5A5A5));
  std::set<std::uint64_t> underZero, underProcess;
  for (const std::string& key : keys) {
    underZero.insert(hashWithSeed(key, 0) & (kGroups - 1));
    underProcess.insert(LanguageTable::hashOf(key) & (kGroups - 1));
  }
  EXPECT_EQ(underZero.size(), 1u);              // the generator works: one group for every key
  EXPECT_GT(underProcess.size(), kGroups / 2);  // random keys fill about 99 % of them
  LanguageTable table;
  for (const std::string& key : keys) ASSERT_TRUE(table.add(key, key));
  for (const std::string& key : keys) ASSERT_EQ(asOptional(table.textOf(key)), key);
}

// Keys of 80 words that share one hashKey under every seed: flipping the top bit of a word
// flips only the top bit of its product, and the state's rotation brings that bit back to
// the same place 64 words later, so two such flips 64 words apart cancel. Each of the 16
// pairs of words is flipped or not: up to 65,536 keys.
std::vector<std::string> keysThatCancelUnderEverySeed(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t n = 0; n < count; ++n) {
    std::string key;
    for (std::uint64_t w = 0; w < 80; ++w) {
      std::uint64_t word = 0x0101010101010101ull * (w % 64 + 1);  // printable, as keys are
      if (w % 64 < 16 && (n >> (w % 64) & 1) != 0) word ^= std::uint64_t{1} << 63;
      key += asKey(word);
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

// Checks every key of keys, a miss, and whether the table ended keyed.
void expectEveryKey(const LanguageTable& table, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) ASSERT_EQ(asOptional(table.textOf(key)), key);
  EXPECT_FALSE(asOptional(table.textOf(keys.front() + "x")));
}

// Whatever their number: 4,000 land far past their first group, 20 never do (they fill
// two groups), but each costs a comparison with every one before it.
TEST(LanguageTable, KeysThatShareTheFastHashUnderEverySeedMakeTheTableKeyed) {
  for (const std::size_t count : {4000, 20}) {
    const std::vector<std::string> keys = keysThatCancelUnderEverySeed(count);
    // The family works on the fast hash, whatever the seed.
    for (const std::uint64_t seed : {0ull, 1ull, 0x0123456789ABCDEFull}) {
      EXPECT_EQ(hashWithSeed(keys[1], seed), hashWithSeed(keys[2], seed));
      EXPECT_EQ(hashWithSeed(keys[7], seed), hashWithSeed(keys[count - 1], seed));
    }
    EXPECT_EQ(LanguageTable::hashOf(keys[5]), LanguageTable::hashOf(keys[6]));
    LanguageTable table;
    for (const std::string& key : keys) ASSERT_TRUE(table.add(key, key));
    EXPECT_TRUE(table.keyed()) << count;
    expectEveryKey(table, keys);
    table.finish();
    EXPECT_TRUE(table.keyed());
    expectEveryKey(table, keys);
    ASSERT_GT(table.indexSlots(SIZE_MAX), 0u);  // by the keyed hash
    expectEveryKey(table, keys);
    LanguageTable moved = std::move(table);  // the slot index goes with it
    expectEveryKey(moved, keys);
    EXPECT_FALSE(asOptional(table.textOf(keys[0])));  // NOLINT(bugprone-use-after-move)
    table = std::move(moved);
    ASSERT_FALSE(table.add(keys[0], "again"));  // reopened, keyed still, and the first wins
    expectEveryKey(table, keys);
    ASSERT_TRUE(table.add("new", "new"));  // the slot index, which lacks it, is dropped
    expectEveryKey(table, keys);
    EXPECT_EQ(asOptional(table.textOf("new")), "new");
  }
}

TEST(LanguageTable, KeysThatCrowdTheIndexMadeToFitOnFinishingMakeTheTableKeyed) {
  // An attacker who knew the process's seed: 2,000 keys whose two groups both lie in the
  // first 1/80 of any index. Read with room reserved for 300,000 (26,668 groups), they have
  // 333 groups, half empty, to choose from; in the index that finish() makes to fit them
  // (178 groups) they all start from the first three, and the last of them would land
  // about 164 groups past its first.
  std::vector<std::string> keys;
  for (std::size_t i = 0; keys.size() < 2000; ++i) {
    std::string key = "crowd." + std::to_string(i);
    const KeyHash hash = LanguageTable::hashOf(key);
    if (static_cast<std::uint32_t>(hash) < 0xFFFFFFFFu / 80 &&
        static_cast<std::uint32_t>(hash >> 25) < 0xFFFFFFFFu / 80)
      keys.push_back(std::move(key));
  }
  LanguageTable table;
  table.reserve(300000, 1 << 20);
  for (const std::string& key : keys) ASSERT_TRUE(table.add(key, key));
  EXPECT_FALSE(table.keyed());  // the large index was never crowded
  expectEveryKey(table, keys);
  table.finish();
  EXPECT_TRUE(table.finished());
  EXPECT_TRUE(table.keyed());
  expectEveryKey(table, keys);
}

TEST(LanguageTable, RandomKeysKeepTheFastHash) {
  LanguageTable table;
  std::vector<std::string> keys;
  for (int i = 0; i < 200000; ++i) keys.push_back("menu.item." + std::to_string(i * 7919));
  for (const std::string& key : keys) ASSERT_TRUE(table.add(key, key));
  table.finish();
  EXPECT_FALSE(table.keyed());
  expectEveryKey(table, keys);
}

TEST(KeyedHash, IsSipHash) {
  // The SipHash authors' vectors for SipHash-2-4 (key 00..0F; messages 00, 00 01, ...),
  // which check the rounds, the padding and the length byte that SipHash-1-3 shares.
  const std::uint64_t k0 = 0x0706050403020100ull, k1 = 0x0F0E0D0C0B0A0908ull;
  std::string message;
  EXPECT_EQ(sipHash24(message, k0, k1), 0x726FDB47DD0E0E31ull);
  message += '\0';
  EXPECT_EQ(sipHash24(message, k0, k1), 0x74F839C593DC67FDull);
  for (int i = 1; i < 15; ++i) message += static_cast<char>(i);
  EXPECT_EQ(sipHash24(message, k0, k1), 0xA129CA6149BE45E5ull);
  EXPECT_NE(sipHash13(message, k0, k1), sipHash24(message, k0, k1));
  EXPECT_NE(keyedHash("a"), keyedHash("b"));
  EXPECT_EQ(keyedHash("a"), keyedHash(std::string("a")));
}

TEST(KeyedHash, IsHalfSipHashOn32BitMachines) {
  // The Linux kernel's vectors for its 32-bit hsiphash, HalfSipHash-1-3 with 32 bits out
  // (key 00..07; messages of 0 to 63 bytes 00, 01, ...), which check the rounds, the
  // padding and the length byte that the 64-bit form shares.
  const std::uint32_t k0 = 0x03020100u, k1 = 0x07060504u;
  const std::pair<std::size_t, std::uint32_t> vectors[] = {
      {0, 0x5814C896u}, {1, 0xE7E864CAu},  {3, 0x01539939u}, {4, 0x7E059EA6u},
      {7, 0x9D38D9D6u}, {15, 0xD0257B04u}, {63, 0x87178304u}};
  for (const auto& [size, expected] : vectors) {
    std::string message;
    for (std::size_t i = 0; i < size; ++i) message += static_cast<char>(i);
    EXPECT_EQ(halfSipHash13Narrow(message, k0, k1), expected) << size << " bytes";
    EXPECT_NE(static_cast<std::uint32_t>(halfSipHash13(message, k0, k1)), expected);
  }
}

TEST(LanguageTable, KeysWhoseWordsCancelOutCollideUnderOneSeedOnly) {
  // Were the seed only mixed into the hash's start, two-word keys whose words' products
  // cancel out would collide under every seed. Here they collide under seed 0 alone.
  for (std::uint64_t i = 1; i <= 16; ++i) {
    const std::uint64_t a1 = i, a2 = i * 977, b1 = i + 1000;
    const std::uint64_t b2 =
        (rotl23(a1 * kWordFactor) ^ rotl23(b1 * kWordFactor) ^ a2 * kWordFactor) *
        inverseOf(kWordFactor);
    const std::string a = asKey(a1) + asKey(a2), b = asKey(b1) + asKey(b2);
    ASSERT_NE(a, b);
    EXPECT_EQ(hashWithSeed(a, 0), hashWithSeed(b, 0));
    EXPECT_NE(hashWithSeed(a, 0x0123456789ABCDEFull), hashWithSeed(b, 0x0123456789ABCDEFull));
    EXPECT_NE(LanguageTable::hashOf(a), LanguageTable::hashOf(b));
  }
}

TEST(Catalogue, AHundredThousandLanguagesRegisterAndStayFindable) {
  Catalogue catalogue;
  constexpr int kLanguages = 100000;
  for (int i = 0; i < kLanguages; ++i)
    ASSERT_NE(catalogue.registerLanguage(std::to_string(i)), nullptr) << i;
  for (int i = 0; i < kLanguages; i += 997)
    ASSERT_NE(catalogue.findLanguage(std::to_string(i)), nullptr) << i;
  EXPECT_EQ(catalogue.findLanguage("x"), nullptr);
  EXPECT_EQ(catalogue.registerLanguage("5"), nullptr);
}

}  // namespace
}  // namespace i18nres
