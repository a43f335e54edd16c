// Memory exhaustion: every allocation of a directory load, and of a lookup, is made to
// fail in turn, through a malloc that this program puts in front of the C library's.
// The library is used through its C header and shared library, as a host uses it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "i18nres/i18nres.h"
#include "support.hpp"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

long allocations = 0;       // made while counting
long failAt = 0;            // the allocation that fails, counted from 1; 0 for none
long live = 0;              // allocated and not yet freed, since the program started
std::size_t requested = 0;  // bytes asked for, since it was last set to 0
std::size_t largest = 0;    // the largest allocation that may succeed; 0 for any

// Whether an allocation of this size fails, as in an address space too full for it.
bool tooLarge(std::size_t size) { return largest != 0 && size > largest; }

// Where a debugger can stop to see which allocation fails.
__attribute__((noinline)) void failing() { asm volatile(""); }

// Whether the allocation being made now is the one that must fail.
bool failsNow() {
  if (failAt == 0 || ++allocations != failAt) return false;
  failing();
  return true;
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  requested += size;
  if (failsNow() || tooLarge(size)) return nullptr;
  void* pointer = __libc_malloc(size);
  live += pointer != nullptr;
  return pointer;
}
void* calloc(std::size_t count, std::size_t size) {
  requested += count * size;
  if (failsNow() || tooLarge(count * size)) return nullptr;
  void* pointer = __libc_calloc(count, size);
  live += pointer != nullptr;
  return pointer;
}
void* realloc(void* pointer, std::size_t size) {
  requested += size;
  if (failsNow() || tooLarge(size)) return nullptr;
  void* moved = __libc_realloc(pointer, size);
  live += (pointer == nullptr && moved != nullptr) - (pointer != nullptr && size == 0);
  return moved;
}
void free(void* pointer) {
  live -= pointer != nullptr;
  __libc_free(pointer);
}
}

namespace {

using Texts = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

const char* const kLanguages[] = {"", "en", "zh_CN", "fr"};
const char* const kKeys[] = {"ok", "title", "only_en", "fallback_only", "absent"};

// Every text a host could ask for; nothing for a null text.
Texts everyText() {
  Texts texts;
  for (const char* language : kLanguages) {
    for (const char* key : kKeys) {
      char* text = nullptr;
      getI18nRes(language, key, &text);
      if (text != nullptr) texts[{language, key}] = text;
      texts.try_emplace({language, key});
      freeI18nRes(text);
    }
  }
  return texts;
}

// The UTF-8 form of a GB2312 text: what is stored when the conversion cannot be opened.
std::string asRead(const std::string& gb2312) {
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  std::string utf8(gb2312.size() * 2, '\0');
  char* in = const_cast<char*>(gb2312.data());
  std::size_t inLeft = gb2312.size();
  char* out = &utf8[0];
  std::size_t outLeft = utf8.size();
  iconv(cd, &in, &inLeft, &out, &outLeft);
  iconv_close(cd);
  utf8.resize(utf8.size() - outLeft);
  return utf8;
}

// Counts the answers that a catalogue holding part of the directory could not give. Each
// text is null, the full load's text (or the text as read, when the conversion could not
// be opened), or, for a language that did not get loaded, the fallback language's text.
int unsoundAnswers(const Texts& complete, const Texts& unconverted, long step) {
  int unsound = 0;
  for (const char* language : kLanguages) {
    for (const char* key : kKeys) {
      char* text = nullptr;
      getI18nRes(language, key, &text);
      if (text == nullptr) continue;
      const std::string got = text;
      freeI18nRes(text);
      if (got != complete.at({language, key}) && got != unconverted.at({language, key}) &&
          got != complete.at({"", key}) && got != unconverted.at({"", key})) {
        std::fprintf(stderr, "step %ld: %s/%s = %s\n", step, language, key, got.c_str());
        ++unsound;
      }
    }
  }
  return unsound;
}

// Each load, narrow and wide (whose UTF-16 name the library converts first).
TEST(OutOfMemory, EveryFailingAllocationOfALoadLeavesASoundCatalogue) {
  const std::string directory = i18nres::test::fixturePath("res");
  const std::u16string units(directory.begin(), directory.end());  // an ASCII path
  const auto wide = reinterpret_cast<const i18nres_char16*>(units.c_str());
  const std::function<int()> loads[] = {[&] { return loadI18nResources(directory.c_str()); },
                                        [&] { return loadI18nResourcesW(wide); }};
  loadI18nResources(directory.c_str());  // warms up what the C runtime keeps for good
  const Texts complete = everyText();
  Texts unconverted;
  for (const auto& [request, text] : complete) {
    unconverted[request] = text ? std::optional<std::string>(asRead(*text)) : std::nullopt;
  }
  clearI18nResources();

  for (const std::function<int()>& load : loads) {
    // Counts the allocations of a load that nothing disturbs.
    failAt = -1;
    allocations = 0;
    load();
    const long total = allocations;
    failAt = 0;
    clearI18nResources();
    ASSERT_GT(total, 10);

    for (long step = 1; step <= total + 1; ++step) {
      // A load that nothing disturbs first, so that what the C runtime caches (such as the
      // C library's iconv modules) is in place before the count.
      load();
      clearI18nResources();
      const long before = live;
      allocations = 0;
      failAt = step;
      const int result = load();
      failAt = 0;
      const int unsound = unsoundAnswers(complete, unconverted, step);
      clearI18nResources();
      const long leaked = live - before;
      EXPECT_EQ(result, 0);
      EXPECT_EQ(unsound, 0) << "step " << step;
      // Nothing may stay behind. (The C library's iconv may drop its module cache when an
      // open fails, which makes the count fall; it never makes it grow.)
      EXPECT_LE(leaked, 0) << "step " << step;
    }
  }
}

TEST(OutOfMemory, ALookupWhoseCopyCannotBeMadeGivesNull) {
  loadI18nResources(i18nres::test::fixturePath("res").c_str());
  for (long step = 1; step <= 2; ++step) {
    char* text = reinterpret_cast<char*>(1);
    allocations = 0;
    failAt = step;
    const int result = getI18nRes("en", "title", &text);
    failAt = 0;
    EXPECT_EQ(result, 0);
    if (step == 1) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, "Save as");
    }
    freeI18nRes(text);
  }
  clearI18nResources();
}

// Looks key up in language through get, and gives the text back through release; whether
// there was one.
template <typename Unit>
bool foundThrough(int (*get)(const char*, const char*, Unit**), void (*release)(Unit*),
                  const char* language, const char* key) {
  Unit* text = reinterpret_cast<Unit*>(1);
  get(language, key, &text);
  const bool found = text != nullptr;
  release(text);
  return found;
}

// A hit asks for one block of exactly its size: length + 1 bytes narrow, (length + 1) * 2
// in UTF-16, whether the text is stored encoded or as read; it gives null when it cannot
// have it, and a miss asks for none.
TEST(OutOfMemory, AHitIsOneAllocationOfItsExactSize) {
  loadI18nResources(i18nres::test::fixturePath("res").c_str());
  const auto narrow = [](const char* language, const char* key) {
    return foundThrough(getI18nRes, freeI18nRes, language, key);
  };
  const auto wide = [](const char* language, const char* key) {
    return foundThrough(getI18nResW, freeI18nResW, language, key);
  };
  const struct {
    const char* language;
    const char* key;
    std::size_t bytes;  // narrow, in the chosen encoding (GB2312)
    std::size_t units;  // in UTF-16
  } cases[] = {{"en", "title", 7, 7}, {"zh_CN", "ok", 4, 2}, {"en", "no such key", 0, 0}};
  for (const auto& c : cases) {
    const struct {
      bool (*lookUp)(const char*, const char*);
      std::size_t size;
    } forms[] = {{+narrow, c.bytes + 1}, {+wide, (c.units + 1) * 2}};
    for (const auto& form : forms) {
      allocations = 0;
      requested = 0;
      failAt = 1000;  // counting only
      const bool found = form.lookUp(c.language, c.key);
      failAt = 0;
      if (c.units == 0) {
        EXPECT_FALSE(found) << c.key;
        EXPECT_EQ(allocations, 0) << c.key;
        continue;
      }
      ASSERT_TRUE(found) << c.key;
      EXPECT_EQ(allocations, 1) << c.key;
      EXPECT_EQ(requested, form.size) << c.key;
      allocations = 0;
      failAt = 1;
      EXPECT_FALSE(form.lookUp(c.language, c.key)) << c.key;
      failAt = 0;
    }
  }
  clearI18nResources();
}

// A large reservation that fails, as it may in a 32-bit process, is only a hint: the
// entries still load, each finding its room as it comes.
TEST(OutOfMemory, AFileWhoseReservationFailsStillLoadsItsEntries) {
  i18nres::test::TempDir dir;
  std::string bytes = "#first=1\n";
  for (int i = 0; i < 1 << 20; ++i) bytes += "#\n";  // no entries, but counted as lines
  bytes += "#last=2\n";
  dir.write("lang_en.properties", bytes);
  largest = std::size_t{4} << 20;  // the index for a million lines needs more
  const int result = loadI18nResources(dir.str().c_str());
  largest = 0;
  EXPECT_EQ(result, 0);
  for (const auto& [key, text] : {std::pair{"first", "1"}, std::pair{"last", "2"}}) {
    char* got = nullptr;
    getI18nRes("en", key, &got);
    EXPECT_STREQ(got, text) << key;
    freeI18nRes(got);
  }
  clearI18nResources();
}

// Bytes asked of the allocator while a directory of this many one-entry files loads.
std::size_t bytesToLoad(int files) {
  i18nres::test::TempDir dir;
  for (int i = 0; i < files; ++i)
    dir.write("lang_l" + std::to_string(i) + ".properties", "#k=" + std::to_string(i) + "\n");
  requested = 0;
  loadI18nResources(dir.str().c_str());
  const std::size_t bytes = requested;
  char* text = nullptr;
  getI18nRes(("l" + std::to_string(files - 1)).c_str(), "k", &text);
  EXPECT_STREQ(text, std::to_string(files - 1).c_str());
  freeI18nRes(text);
  clearI18nResources();
  return bytes;
}

TEST(Allocation, ALoadAsksForMemoryInProportionToItsFiles) {
  const std::size_t few = bytesToLoad(2000);
  const std::size_t many = bytesToLoad(8000);
  // Four times the files: four times the bytes, give or take, and never the sixteen times
  // that an index rebuilt for every language would ask for.
  EXPECT_LT(many, 6 * few) << few << " bytes for 2,000 files, " << many << " for 8,000";
}

}  // namespace
