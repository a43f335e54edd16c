// Concurrent lookups on a catalogue that nobody changes only read it: run under
// ThreadSanitizer (preset tsan), this shows no race.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "i18nres/i18nres.h"
#include "support.hpp"

namespace {

TEST(Concurrency, ManyThreadsLookUpAtOnce) {
  clearI18nResources();
  loadI18nResources(i18nres::test::fixturePath("res").c_str());
  // What each lookup must give: en and zh_CN have both keys, fr falls back, "" is the
  // fallback itself.
  const char* languages[] = {"en", "zh_CN", "fr", ""};
  const char* keys[] = {"ok", "title"};
  std::optional<std::string> expected[4][2];
  for (int l = 0; l < 4; ++l) {
    for (int k = 0; k < 2; ++k) {
      char* text = nullptr;
      getI18nRes(languages[l], keys[k], &text);
      if (text != nullptr) expected[l][k] = text;
      freeI18nRes(text);
    }
  }
  ASSERT_EQ(expected[0][1], "Save as");
  ASSERT_EQ(expected[2][0], expected[3][0]);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        const int l = (i + t) % 4, k = i % 2;
        char* text = nullptr;
        getI18nRes(languages[l], keys[k], &text);
        if (text == nullptr ? expected[l][k].has_value() : expected[l][k] != text) {
          wrong.fetch_add(1);
        }
        freeI18nRes(text);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  clearI18nResources();
}

}  // namespace
