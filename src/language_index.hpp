// Finds a loaded language by its exact name, as fast as a lookup can ask.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "language_table.hpp"

namespace i18nres {

// A loaded language: its name, and its table.
using Language = std::pair<const std::string, LanguageTable>;

// An index over languages that live elsewhere (the catalogue's map, whose nodes never
// move), matched by name byte for byte. It knows nothing of fallbacks.
//
// - Up to kListed languages are compared one by one from a list held in the index itself;
//   beyond that, an open-addressing hash of the names, at most half full.
// - It remembers the language that findRemembering() found last: hosts mostly ask in one
//   language, which is then matched by its name alone. findRemembering() is the only
//   function that writes that memory, and only when what it found differs from it; add()
//   and clear() forget it.
class LanguageIndex {
 public:
  LanguageIndex() = default;
  // Moving keeps the pointers, which point into map nodes that move with the map.
  LanguageIndex(LanguageIndex&& other) noexcept;
  LanguageIndex(const LanguageIndex&) = delete;
  LanguageIndex& operator=(const LanguageIndex&) = delete;

  // Indexes language, whose name must not be indexed yet, in amortised constant time.
  // Throws when memory is short, and keeps the index as it was.
  void add(const Language& language);

  // The language of exactly this name, or null. The language found last is tried first, and
  // what this finds is remembered for the next call: the one thing a lookup writes, as a
  // relaxed atomic, so that concurrent lookups stay safe. Inline: every lookup starts here.
  // A host's NUL-terminated name is compared with the remembered one by strcmp, unmeasured
  // (measuring it first costs a 1,000-key hit about 5 %); any other name as its bytes.
  template <typename Name>
  [[gnu::always_inline]] const Language* findRemembering(const Name& name) const noexcept {
    const Language* last = lastFound_.load(std::memory_order_relaxed);
    if constexpr (std::is_convertible_v<const Name&, const char*>) {
      if (last != nullptr && std::strcmp(last->first.c_str(), name) == 0) return last;
    } else {
      if (last != nullptr && sameBytes(last->first, std::string_view(name))) return last;
    }
    return search(std::string_view(name));
  }

  // Forgets every language.
  void clear() noexcept;

 private:
  struct Slot {
    std::size_t hash;
    const Language* language;  // null for an empty slot
  };
  struct Listed {
    std::string_view name;  // the language's own name
    const Language* language;
  };
  static constexpr std::size_t kListed = 4;

  // Indexes every language of all_ anew; throws and keeps the index when memory is short.
  void rebuild();
  static void place(std::vector<Slot>& hashed, const Language& language) noexcept;
  // The language of exactly this name among the listed or the hashed ones, or null; what
  // it finds becomes the remembered language.
  const Language* search(std::string_view name) const noexcept;

  std::vector<const Language*> all_;  // every language indexed, in the order added
  Listed listed_[kListed] = {};       // up to kListed languages, while there are no more
  std::size_t listedCount_ = 0;
  std::vector<Slot> hashed_;  // the hash of names, once there are more; else empty
  // The language found last. Only ever a language of the index whose name holds no NUL (no
  // host's NUL-terminated name could ask for another), and null when there is none.
  mutable std::atomic<const Language*> lastFound_{nullptr};
};

}  // namespace i18nres
