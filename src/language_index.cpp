#include "language_index.hpp"

#include <algorithm>
#include <cstring>

namespace i18nres {

LanguageIndex::LanguageIndex(LanguageIndex&& other) noexcept
    : all_(std::move(other.all_)),
      listedCount_(other.listedCount_),
      hashed_(std::move(other.hashed_)),
      lastFound_(other.lastFound_.load(std::memory_order_relaxed)) {
  std::copy(other.listed_, other.listed_ + kListed, listed_);
  other.clear();
}

// Puts language into the first empty slot from its home slot on.
void LanguageIndex::place(std::vector<Slot>& hashed, const Language& language) noexcept {
  const auto hash = static_cast<std::size_t>(hashKey(language.first, processSeed()));
  const std::size_t mask = hashed.size() - 1;
  // The slot count is a power of two, so the mask wraps the probe, which ends because at least
  // half the slots stay empty.
  std::size_t slot = hash & mask;
  while (hashed[slot].language != nullptr) slot = (slot + 1) & mask;
  hashed[slot] = Slot{hash, &language};
}

void LanguageIndex::rebuild() {
  const std::size_t count = all_.size();
  std::vector<Slot> fresh;
  if (count > kListed) {
    // Five languages get 16 slots; the ninth, as 18 exceeds 16, brings 32.
    std::size_t slots = 16;
    while (count * 2 > slots) slots *= 2;
    fresh.assign(slots, Slot{0, nullptr});
    for (const Language* language : all_) place(fresh, *language);
  }
  fresh.swap(hashed_);
  listedCount_ = 0;
  if (hashed_.empty()) {
    for (const Language* language : all_)
      listed_[listedCount_++] = Listed{language->first, language};
  }
}

// The hash of names doubles when it would be more than half full, and is rebuilt only then.
void LanguageIndex::add(const Language& language) {
  all_.push_back(&language);
  const std::size_t count = all_.size();
  try {
    if (count <= kListed) {
      listed_[listedCount_++] = Listed{language.first, &language};
    } else if (hashed_.empty() || count * 2 > hashed_.size()) {
      // The new language is already in all_, so this places it too.
      rebuild();
    } else {
      place(hashed_, language);
    }
  } catch (...) {
    // Only rebuild can throw here, and it allocates before it changes any member, so all_ alone
    // needs undoing.
    all_.pop_back();
    throw;
  }
}

// A name holding a NUL is found but not remembered: strcmp would take "ab\0c" for "ab".
const Language* LanguageIndex::search(std::string_view name) const noexcept {
  const Language* found = nullptr;
  if (hashed_.empty()) {
    for (std::size_t i = 0; i < listedCount_ && found == nullptr; ++i) {
      if (sameBytes(listed_[i].name, name)) found = listed_[i].language;
    }
  } else {
    const auto hash = static_cast<std::size_t>(hashKey(name, processSeed()));
    const std::size_t mask = hashed_.size() - 1;
    for (std::size_t slot = hash & mask; hashed_[slot].language != nullptr;
         slot = (slot + 1) & mask) {
      const Slot& held = hashed_[slot];
      if (held.hash == hash && sameBytes(held.language->first, name)) {
        found = held.language;
        break;
      }
    }
  }
  // Written only when it changes, so that threads asking in one language share it unwritten.
  if (found != nullptr && name.find('\0') == std::string_view::npos)
    lastFound_.store(found, std::memory_order_relaxed);
  return found;
}

LanguageTable::NameWord LanguageIndex::nameWordOf(std::string_view name) noexcept {
  LanguageTable::NameWord held;
  // A name that holds a NUL is never remembered (no host's name could ask for it).
  if (kNamesAsWords && name.size() < sizeof held.word && name.find('\0') == name.npos) {
    std::memcpy(&held.word, name.data(), name.size());  // the NUL and the rest are zeros
    held.mask = ~std::uint64_t{0} >> (8 * (sizeof held.word - 1 - name.size()));
  }
  return held;
}

void LanguageIndex::clear() noexcept {
  lastFound_.store(nullptr, std::memory_order_relaxed);
  all_.clear();
  hashed_.clear();
  listedCount_ = 0;
}

}  // namespace i18nres
