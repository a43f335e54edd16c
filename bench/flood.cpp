/*
 * Times a LanguageTable on two sets of 2,000 keys of 640 bytes, one built so that its keys agree
 * in the fast hash and one random, and prints both with their ratio. measureFlooding builds each
 * set and hands it to costsOf, which loads, finishes and looks up a fresh table in each round and
 * takes medians. The sets match in number and length, so a difference in cost comes from what the
 * keys contain.
 */
#include "flood.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "language_table.hpp"

namespace bench {

namespace {

constexpr std::size_t kKeys = 2000;
constexpr std::size_t kWords = 80;  // 640 bytes a key
constexpr int kRounds = 9;

// Flipping the top bit of word w and of word w + 64 leaves the fast hash as it was, under
// every seed: its rotation brings the two flips to one place, where they cancel.
std::vector<std::string> collidingKeys() {
  std::vector<std::string> keys;
  for (std::size_t n = 0; n < kKeys; ++n) {
    std::string key(kWords * 8, '\0');
    for (std::size_t w = 0; w < kWords; ++w) {
      std::uint64_t word = 0x0101010101010101ull * (w % 64 + 0x21);
      // The low bits of n choose which of the first 16 words are flipped, and w % 64 makes words
      // 64 to 79 follow them, so flips come in pairs. For n = 5 they are words 0, 2, 64 and 66.
      // Sixteen bits tell 65,536 keys apart, well over kKeys.
      if (w % 64 < 16 && (n >> (w % 64) & 1) != 0) word ^= std::uint64_t{1} << 63;
      std::memcpy(&key[w * 8], &word, 8);
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string> randomKeys() {
  std::mt19937_64 random(42);
  std::vector<std::string> keys;
  for (std::size_t n = 0; n < kKeys; ++n) {
    std::string key(kWords * 8, '\0');
    for (char& c : key) c = static_cast<char>(0x21 + random() % 94);
    keys.push_back(std::move(key));
  }
  return keys;
}

struct Costs {
  double load;    // seconds to add every key and finish
  double lookUp;  // seconds to look every key up once
  bool keyed;
};

Costs costsOf(const std::vector<std::string>& keys) {
  std::vector<double> loads, lookUps;
  bool keyed = false;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    i18nres::LanguageTable table;
    for (const std::string& key : keys) table.add(key, "text");
    table.finish();
    const auto loaded = std::chrono::steady_clock::now();
    std::size_t found = 0;
    for (const std::string& key : keys) found += table.textOf(key).size();
    const auto done = std::chrono::steady_clock::now();
    // Each text has 4 bytes, so a key that is not found leaves the sum short.
    if (found != 4 * keys.size()) std::fprintf(stderr, "a key was lost\n");
    loads.push_back(std::chrono::duration<double>(loaded - start).count());
    lookUps.push_back(std::chrono::duration<double>(done - loaded).count());
    keyed = table.keyed();
  }
  std::sort(loads.begin(), loads.end());
  std::sort(lookUps.begin(), lookUps.end());
  // Index 4 of nine sorted rounds is the middle one, so a few disturbed rounds do not move the
  // result.
  return {loads[kRounds / 2], lookUps[kRounds / 2], keyed};
}

}  // namespace

int measureFlooding() {
  const Costs colliding = costsOf(collidingKeys());
  const Costs random = costsOf(randomKeys());
  std::printf("%zu keys of %zu bytes, median of %d rounds\n", kKeys, kWords * 8, kRounds);
  std::printf("%-28s %12s %12s %6s\n", "", "load ms", "lookups ms", "keyed");
  std::printf("%-28s %12.3f %12.3f %6s\n", "sharing the fast hash", colliding.load * 1e3,
              colliding.lookUp * 1e3, colliding.keyed ? "yes" : "no");
  std::printf("%-28s %12.3f %12.3f %6s\n", "random, of the same length", random.load * 1e3,
              random.lookUp * 1e3, random.keyed ? "yes" : "no");
  std::printf("%-28s %12.2f %12.2f\n", "ratio (target: at most 3)", colliding.load / random.load,
              colliding.lookUp / random.lookUp);
  return 0;
}

}  // namespace bench
