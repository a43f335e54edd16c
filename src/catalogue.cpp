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

std::size_t hashKey(std::string_view key) noexcept {
  return std::hash<std::string_view>{}(key);
}

}  // namespace

std::string_view LanguageTable::keyOf(const Entry& entry) const noexcept {
  return std::string_view(bytes_.data() + entry.keyOffset, entry.keyLength);
}

// Returns the slot that holds key, or the empty slot where it would go.
std::size_t LanguageTable::slotFor(std::string_view key, std::size_t hash) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || keyOf(entries_[held - 1]) == key) return slot;
  }
}

// Rehashes every entry into a fresh index of slotCount slots (a power of two).
void LanguageTable::rebuildIndex(std::size_t slotCount) {
  std::vector<std::uint32_t> fresh(slotCount, 0);
  fresh.swap(slots_);
  const std::size_t mask = slotCount - 1;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    std::size_t slot = hashKey(keyOf(entries_[index])) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(index + 1);
  }
}

bool LanguageTable::add(std::string_view key, std::string_view text) {
  if (slots_.empty()) rebuildIndex(kMinimumSlots);
  const std::size_t hash = hashKey(key);
  std::size_t slot = slotFor(key, hash);
  if (slots_[slot] != 0) return false;

  if (key.size() + text.size() > kArenaLimit - bytes_.size() ||
      entries_.size() >= kArenaLimit - 1) {
    throw std::length_error("language table full");
  }
  // Grow everything that can fail before anything changes.
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() * 2 + 16);
  bytes_.reserve(bytes_.size() + key.size() + text.size());
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    rebuildIndex(slots_.size() * 2);
    slot = slotFor(key, hash);
  }

  const auto offset = static_cast<std::uint32_t>(bytes_.size());
  bytes_.append(key).append(text);
  entries_.push_back(Entry{offset, static_cast<std::uint32_t>(key.size()),
                           static_cast<std::uint32_t>(text.size())});
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  return true;
}

std::optional<std::string_view> LanguageTable::find(std::string_view key) const noexcept {
  if (slots_.empty()) return std::nullopt;
  const std::uint32_t held = slots_[slotFor(key, hashKey(key))];
  if (held == 0) return std::nullopt;
  const Entry& entry = entries_[held - 1];
  return std::string_view(bytes_.data() + entry.keyOffset + entry.keyLength, entry.textLength);
}

std::vector<std::string_view> LanguageTable::keys() const {
  std::vector<std::string_view> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.push_back(keyOf(entry));
  std::sort(result.begin(), result.end());
  return result;
}

void LanguageTable::reserveBytes(std::size_t bytes) {
  if (bytes <= kArenaLimit - bytes_.size()) bytes_.reserve(bytes_.size() + bytes);
}

void LanguageTable::shrink() noexcept {
  try {
    bytes_.shrink_to_fit();
    entries_.shrink_to_fit();
  } catch (...) {
    // Spare capacity is only a cost; keeping it is harmless.
  }
}

std::size_t LanguageTable::memoryUsed() const noexcept {
  return bytes_.capacity() + entries_.capacity() * sizeof(Entry) +
         slots_.capacity() * sizeof(std::uint32_t);
}

LanguageTable* Catalogue::registerLanguage(std::string_view language) {
  auto [position, added] = languages_.try_emplace(std::string(language));
  return added ? &position->second : nullptr;
}

const LanguageTable* Catalogue::findLanguage(std::string_view language) const noexcept {
  const auto position = languages_.find(language);
  return position == languages_.end() ? nullptr : &position->second;
}

std::optional<std::string_view> Catalogue::lookup(std::string_view language,
                                                  std::string_view key) const noexcept {
  const LanguageTable* table = findLanguage(language);
  if (table == nullptr) table = findLanguage(std::string_view());
  if (table == nullptr) return std::nullopt;
  return table->find(key);
}

char* copyText(std::string_view text) noexcept {
  const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
  const std::size_t length =
      nul == nullptr ? text.size() : static_cast<const char*>(nul) - text.data();
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), length);
  copy[length] = '\0';
  return copy;
}

}  // namespace i18nres
