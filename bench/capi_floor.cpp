#include "capi_floor.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "convert.hpp"
#include "key_hash.hpp"

namespace {

// One language: records (key size, text size, key, text) and 8-byte slots, the high half of
// a key's hash and its record's offset plus one, at most half full.
struct Language {
  std::string name;
  std::uint64_t nameWord = 0;  // the name and its NUL, where they fit in 8 bytes; else 0
  std::vector<char> records;
  std::vector<std::uint64_t> slots;
  std::size_t mask = 0;
};

std::vector<Language*> theLanguages;
const Language* theLast = nullptr;  // the one found last
const unsigned short* theDecoding = nullptr;

// The seed, made at run time as the library's is, so that the compiler cannot fold it into
// the hash.
const std::uint64_t theSeed =
    static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;

[[gnu::always_inline]] inline std::uint64_t hashOf(std::string_view key) noexcept {
  return i18nres::hashKey(key, theSeed);
}

// The text of key in language, or a view with a null data().
[[gnu::always_inline]] inline std::string_view find(const Language& language,
                                                    std::string_view key) noexcept {
  const std::uint64_t hash = hashOf(key);
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t i = hash & language.mask;; i = (i + 1) & language.mask) {
    const std::uint64_t slot = language.slots[i];
    if (slot == 0) return {};
    if (static_cast<std::uint32_t>(slot >> 32) != high) continue;
    const char* record = language.records.data() + (static_cast<std::uint32_t>(slot) - 1);
    std::uint16_t keySize, textSize;
    std::memcpy(&keySize, record, 2);
    std::memcpy(&textSize, record + 2, 2);
    if (i18nres::sameBytes(std::string_view(record + 4, keySize), key))
      return std::string_view(record + 4 + keySize, textSize);
  }
}

// The language of this name: the one found last if it is, else the first that is.
[[gnu::always_inline]] inline const Language* byStrcmp(const char* name) noexcept {
  if (theLast != nullptr && std::strcmp(theLast->name.c_str(), name) == 0) return theLast;
  for (const Language* language : theLanguages) {
    if (std::strcmp(language->name.c_str(), name) == 0) return theLast = language;
  }
  return nullptr;
}

// The same, the remembered name compared as one word when its 8 bytes lie in one page.
[[gnu::always_inline]] inline const Language* byWord(const char* name) noexcept {
  if (theLast != nullptr && theLast->nameWord != 0 &&
      (reinterpret_cast<std::uintptr_t>(name) & 4095) <= 4096 - 8) {
    std::uint64_t word;
    std::memcpy(&word, name, 8);
    const std::size_t size = theLast->name.size() + 1;
    const std::uint64_t mask = size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    if ((word & mask) == theLast->nameWord) return theLast;
  }
  return byStrcmp(name);
}

// getI18nRes's checks, the language that choose gives, the lookup and the copy.
template <typename Choose>
[[gnu::always_inline]] inline int get(const char* language, const char* key, char** text,
                                      Choose choose) noexcept {
  if (text == nullptr) return 0;
  *text = nullptr;
  if (language == nullptr || key == nullptr) return 0;
  const Language* found = choose(language);
  if (found == nullptr) return 0;
  const std::string_view held = find(*found, key);
  if (held.data() != nullptr) {
    char* copy = static_cast<char*>(std::malloc(held.size() + 1));
    if (copy == nullptr) return 0;
    std::memcpy(copy, held.data(), held.size());
    copy[held.size()] = '\0';
    *text = copy;
  }
  return 0;
}

}  // namespace

extern "C" {

void CAPI_FLOOR_CALL capiFloorAdd(const char* name, const char* const* keys,
                                  const char* const* texts, const size_t* textSizes, size_t count) {
  for (const Language* language : theLanguages) {
    if (language->name == name) return;
  }
  auto* language = new Language;
  language->name = name;
  if (language->name.size() < 8) std::memcpy(&language->nameWord, name, language->name.size() + 1);
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  language->slots.assign(slots, 0);
  language->mask = slots - 1;
  for (std::size_t n = 0; n < count; ++n) {
    const std::string_view key(keys[n]);
    const auto keySize = static_cast<std::uint16_t>(key.size());
    const auto textSize = static_cast<std::uint16_t>(textSizes[n]);
    const std::size_t offset = language->records.size();
    language->records.resize(offset + 4 + keySize + textSize);
    char* record = language->records.data() + offset;
    std::memcpy(record, &keySize, 2);
    std::memcpy(record + 2, &textSize, 2);
    std::memcpy(record + 4, key.data(), keySize);
    std::memcpy(record + 4 + keySize, texts[n], textSize);
    const std::uint64_t hash = hashOf(key);
    std::size_t i = hash & language->mask;
    while (language->slots[i] != 0) i = (i + 1) & language->mask;
    language->slots[i] = (hash >> 32) << 32 | (offset + 1);
  }
  theLanguages.push_back(language);
}

void CAPI_FLOOR_CALL capiFloorSetDecoding(const unsigned short* table) { theDecoding = table; }

void CAPI_FLOOR_CALL capiFloorClear(void) {
  for (const Language* language : theLanguages) delete language;
  theLanguages.clear();
  theLast = nullptr;
}

int CAPI_FLOOR_CALL capiFloorGet(const char* language, const char* key, char** text) {
  return get(language, key, text, [](const char* name) { return byStrcmp(name); });
}

int CAPI_FLOOR_CALL capiFloorGetWord(const char* language, const char* key, char** text) {
  return get(language, key, text, [](const char* name) { return byWord(name); });
}

int CAPI_FLOOR_CALL capiFloorGetW(const char* language, const char* key, unsigned short** text) {
  if (text == nullptr) return 0;
  *text = nullptr;
  if (language == nullptr || key == nullptr || theDecoding == nullptr) return 0;
  const Language* found = byStrcmp(language);
  if (found == nullptr) return 0;
  const std::string_view held = find(*found, key);
  if (held.data() == nullptr || held.size() > 511) return 0;
  // Read through the table as the library reads, into room on the stack, then into exactly
  // the units' room.
  char16_t units[512];
  const std::size_t count =
      i18nres::readThroughTable(reinterpret_cast<const char16_t*>(theDecoding), held, units);
  if (count == std::string_view::npos) return 0;
  auto* out = static_cast<unsigned short*>(std::malloc((count + 1) * sizeof(unsigned short)));
  if (out == nullptr) return 0;
  std::memcpy(out, units, count * sizeof(unsigned short));
  out[count] = 0;
  *text = out;
  return 0;
}

void CAPI_FLOOR_CALL capiFloorFree(void* text) { std::free(text); }

}  // extern "C"
