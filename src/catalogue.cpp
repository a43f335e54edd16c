#include "catalogue.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace i18nres {

namespace {

constexpr std::size_t kMinimumSlots = 16;
constexpr std::size_t kArenaLimit = std::numeric_limits<std::uint32_t>::max();

std::size_t hashKey(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

// The hash bits that a slot keeps beside the record offset; never 0.
std::uint8_t tagOf(std::size_t hash) noexcept {
  return static_cast<std::uint8_t>(0x80 | (hash >> (8 * sizeof(std::size_t) - 7)));
}

// Byte-wise equality, inline: keys are short, and a lookup compares each once.
[[gnu::always_inline]] inline bool sameBytes(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// FNV-1a: language names are short and few, so a simple inline hash serves them best.
constexpr std::uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;

std::size_t finishLanguageHash(std::uint64_t hash) noexcept {
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

std::uint64_t fnvStep(std::uint64_t state, char c) noexcept {
  return (state ^ static_cast<unsigned char>(c)) * kFnvPrime;
}

std::size_t hashLanguage(std::string_view language) noexcept {
  std::uint64_t hash = kFnvBasis;
  for (const char c : language) hash = fnvStep(hash, c);
  return finishLanguageHash(hash);
}

// Hashes a NUL-terminated language name and measures it in the same pass.
std::string_view measureLanguage(const char* language, std::size_t& hash) noexcept {
  std::uint64_t state = kFnvBasis;
  const char* end = language;
  for (; *end != '\0'; ++end) state = fnvStep(state, *end);
  hash = finishLanguageHash(state);
  return std::string_view(language, static_cast<std::size_t>(end - language));
}

}  // namespace

LanguageTable::Record LanguageTable::recordAt(std::size_t offset) const noexcept {
  std::uint32_t lengths[2];
  std::memcpy(lengths, bytes_.data() + offset, sizeof lengths);
  const char* key = bytes_.data() + offset + sizeof lengths;
  return Record{std::string_view(key, lengths[0]), std::string_view(key + lengths[0], lengths[1])};
}

// Returns the slot that holds key, or the empty slot where it would go.
std::size_t LanguageTable::slotFor(std::string_view key, std::size_t hash) const noexcept {
  const std::size_t mask = tags_.size() - 1;
  const std::uint8_t tag = tagOf(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint8_t held = tags_[slot];
    if (held == 0 || (held == tag && sameBytes(recordAt(offsets_[slot]).key, key))) return slot;
  }
}

// Rehashes every record into a fresh index of slotCount slots (a power of two).
void LanguageTable::rebuildIndex(std::size_t slotCount) {
  std::vector<std::uint8_t> tags(slotCount, 0);
  std::vector<std::uint32_t> offsets(slotCount, 0);
  const std::size_t mask = slotCount - 1;
  for (std::size_t offset = 0; offset < bytes_.size();) {
    const Record record = recordAt(offset);
    const std::size_t hash = hashKey(record.key);
    std::size_t slot = hash & mask;
    while (tags[slot] != 0) slot = (slot + 1) & mask;
    tags[slot] = tagOf(hash);
    offsets[slot] = static_cast<std::uint32_t>(offset);
    offset = record.text.data() + record.text.size() - bytes_.data();
  }
  tags.swap(tags_);
  offsets.swap(offsets_);
}

std::size_t LanguageTable::hashOf(std::string_view key) noexcept { return hashKey(key); }

std::size_t LanguageTable::prepare(std::string_view key, std::size_t hash) {
  if (tags_.empty()) rebuildIndex(kMinimumSlots);
  const std::size_t slot = slotFor(key, hash);
  return tags_[slot] != 0 ? kPresent : slot;
}

bool LanguageTable::add(std::string_view key, std::string_view text) {
  return addWith(key, [text] { return text; });
}

void LanguageTable::insert(std::size_t slot, std::size_t hash, std::string_view key,
                           std::string_view text) {
  const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(key.size()),
                                    static_cast<std::uint32_t>(text.size())};
  const std::size_t recordSize = sizeof lengths + key.size() + text.size();
  if (key.size() > kArenaLimit || text.size() > kArenaLimit ||
      recordSize > kArenaLimit - bytes_.size()) {
    throw std::length_error("language table full");
  }
  // Grow everything that can fail before anything changes.
  if (bytes_.size() + recordSize > bytes_.capacity()) {
    bytes_.reserve(std::max(bytes_.size() + recordSize, bytes_.capacity() * 2));
  }
  if ((size_ + 1) * 2 > tags_.size()) {
    rebuildIndex(tags_.size() * 2);
    slot = slotFor(key, hash);
  }

  const auto offset = static_cast<std::uint32_t>(bytes_.size());
  bytes_.append(reinterpret_cast<const char*>(lengths), sizeof lengths).append(key).append(text);
  tags_[slot] = tagOf(hash);
  offsets_[slot] = offset;
  ++size_;
}

std::optional<std::string_view> LanguageTable::find(std::string_view key) const noexcept {
  if (tags_.empty()) return std::nullopt;
  const std::size_t slot = slotFor(key, hashKey(key));
  if (tags_[slot] == 0) return std::nullopt;
  return recordAt(offsets_[slot]).text;
}

std::vector<std::string_view> LanguageTable::keys() const {
  std::vector<std::string_view> result;
  result.reserve(size_);
  for (std::size_t slot = 0; slot < tags_.size(); ++slot) {
    if (tags_[slot] != 0) result.push_back(recordAt(offsets_[slot]).key);
  }
  std::sort(result.begin(), result.end());
  return result;
}

void LanguageTable::reserveBytes(std::size_t bytes) {
  if (bytes <= kArenaLimit - bytes_.size()) bytes_.reserve(bytes_.size() + bytes);
}

void LanguageTable::shrink() noexcept {
  try {
    bytes_.shrink_to_fit();
  } catch (...) {
    // Spare capacity is only a cost; keeping it is harmless.
  }
}

// Rehashes every language into a fresh index of slotCount slots (a power of two).
void Catalogue::rebuildIndex(std::size_t slotCount) {
  std::vector<Slot> fresh(slotCount, Slot{0, nullptr});
  const std::size_t mask = slotCount - 1;
  for (const Language& language : languages_) {
    const std::size_t hash = hashLanguage(language.first);
    std::size_t slot = hash & mask;
    while (fresh[slot].language != nullptr) slot = (slot + 1) & mask;
    fresh[slot] = Slot{hash, &language};
  }
  fresh.swap(index_);
}

LanguageTable* Catalogue::registerLanguage(std::string_view language) {
  if (findLanguage(language) != nullptr) return nullptr;
  const auto added = languages_.try_emplace(std::string(language)).first;
  std::size_t slots = kMinimumSlots;
  while (languages_.size() * 2 > slots) slots *= 2;
  try {
    rebuildIndex(slots);
  } catch (...) {
    languages_.erase(added);
    throw;
  }
  if (language.empty()) fallback_ = &*added;
  return &added->second;
}

const Catalogue::Language* Catalogue::find(std::string_view language,
                                           std::size_t hash) const noexcept {
  if (index_.empty()) return nullptr;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& held = index_[slot];
    if (held.language == nullptr) return nullptr;
    if (held.hash == hash && sameBytes(held.language->first, language)) return held.language;
  }
}

const LanguageTable* Catalogue::findLanguage(std::string_view language) const noexcept {
  const Language* found = find(language, hashLanguage(language));
  return found == nullptr ? nullptr : &found->second;
}

const Catalogue::Language* Catalogue::answering(std::string_view language,
                                                std::size_t hash) const noexcept {
  const Language* found = find(language, hash);
  return found != nullptr ? found : fallback_;
}

const Catalogue::Language* Catalogue::answering(std::string_view language) const noexcept {
  return answering(language, hashLanguage(language));
}

std::optional<std::string_view> Catalogue::lookup(const char* language,
                                                  const char* key) const noexcept {
  std::size_t hash;
  const std::string_view name = measureLanguage(language, hash);
  const Language* answer = answering(name, hash);
  if (answer == nullptr) return std::nullopt;
  return answer->second.find(key);
}

std::optional<std::string_view> Catalogue::lookup(std::string_view language,
                                                  std::string_view key) const noexcept {
  const Language* answer = answering(language);
  if (answer == nullptr) return std::nullopt;
  return answer->second.find(key);
}

void Catalogue::clear() noexcept {
  index_.clear();
  fallback_ = nullptr;
  languages_.clear();
}

char* copyText(std::string_view text) noexcept {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace i18nres
