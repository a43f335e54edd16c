// Concurrent lookups on a catalogue that nobody changes only read it: run under
// ThreadSanitizer (preset tsan), this shows no race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "i18nres/i18nres.h"
#include "support.hpp"

namespace {

TEST(Concurrency, ManyThreadsLookUpAtOnce) {
  clearI18nResources();
  loadI18nResources(i18nres::test::fixturePath("res").c_str());
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&wrong, t] {
      const char* languages[] = {"en", "zh_CN", "fr", ""};
      for (int i = 0; i < 20000; ++i) {
        char* text = nullptr;
        getI18nRes(languages[(i + t) % 4], i % 2 ? "title" : "ok", &text);
        if (text == nullptr && (i % 4 + t) % 4 < 2) wrong.fetch_add(1);
        freeI18nRes(text);
      }
      char* text = nullptr;
      getI18nRes("en", "title", &text);
      if (text == nullptr || std::strcmp(text, "Save as") != 0) wrong.fetch_add(1);
      freeI18nRes(text);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  clearI18nResources();
}

}  // namespace
