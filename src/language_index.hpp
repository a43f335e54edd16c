// Finds a loaded language by its exact name, as fast as a lookup can ask.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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
// - A name of at most seven bytes is also held as one word with its NUL, in its table
//   (LanguageTable::nameWord), so that a host's name that starts a word is compared with
//   the remembered one by one load (sameName).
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
  // A host's NUL-terminated name is compared with the remembered one unmeasured (measuring
  // it first costs a 1,000-key hit about 5 %), by sameName; any other name as its bytes.
  template <typename Name>
  [[gnu::always_inline]] const Language* findRemembering(const Name& name) const noexcept {
    const Language* last = lastFound_.load(std::memory_order_relaxed);
    if constexpr (std::is_convertible_v<const Name&, const char*>) {
      if (last != nullptr && sameName(*last, name)) return last;
    } else {
      if (last != nullptr && sameBytes(last->first, std::string_view(name))) return last;
    }
    return search(std::string_view(name));
  }

  // Forgets every language.
  void clear() noexcept;

  // What a language of this name keeps as its name's word (LanguageTable::NameWord).
  static LanguageTable::NameWord nameWordOf(std::string_view name) noexcept;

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

  // Whether the host's NUL-terminated name is held's. Where name starts a word and held's
  // name fits one, by one load of that word: an aligned word lies in one page, and in one
  // block of any allocator, so it may be read whole though the name ends in it; the bytes
  // past the NUL are masked off. Else by strcmp. (glibc's strcmp takes a slower
  // path, some 2 ns, when either string may lie within 128 bytes of a page's end, as it
  // judges by the two addresses or'ed together: for a quarter of all pairs.)
  [[gnu::always_inline]] static bool sameName(const Language& held, const char* name) noexcept {
    const LanguageTable::NameWord& known = held.second.nameWord();
    if (known.mask != 0 && (reinterpret_cast<std::uintptr_t>(name) & 7) == 0)
      return (alignedWord(name) & known.mask) == known.word;
    return std::strcmp(held.first.c_str(), name) == 0;
  }
  // The eight bytes at p, which is 8-byte aligned, by instructions that the sanitizers do not
  // instrument: they would take the bytes past a short name's NUL for an overrun.
  [[gnu::always_inline]] static std::uint64_t alignedWord(const char* p) noexcept {
    std::uint64_t word;
    // The compiler forgets what p points into, which is shorter than a word as often as not.
    asm("" : "+r"(p));
#if defined(__x86_64__)
    asm("movq %1, %0" : "=r"(word) : "m"(*reinterpret_cast<const std::uint64_t*>(p)));
#elif defined(__i386__)
    std::uint32_t low, high;
    asm("movl %2, %0\n\tmovl %3, %1"
        : "=r"(low), "=r"(high)
        : "m"(*reinterpret_cast<const std::uint32_t*>(p)),
          "m"(*reinterpret_cast<const std::uint32_t*>(p + 4)));
    word = std::uint64_t{high} << 32 | low;
#else
    static_cast<void>(p);
    word = 0;  // never asked: kNamesAsWords
#endif
    return word;
  }
  // Whether names are held as words: where alignedWord reads one whole.
#if defined(__x86_64__) || defined(__i386__)
  static constexpr bool kNamesAsWords = true;
#else
  static constexpr bool kNamesAsWords = false;
#endif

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
