// The in-memory store of every loaded language and its texts.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "convert.hpp"
#include "language_index.hpp"
#include "language_table.hpp"

namespace i18nres {

// Every loaded language, by name compared byte for byte, and the one rule of which
// language answers for a name. The language with the empty name is the fallback language.
class Catalogue {
 public:
  using Languages = std::map<std::string, LanguageTable, std::less<>>;
  static_assert(std::is_same_v<Languages::value_type, Language>,
                "the index points at the map's own nodes");

  Catalogue() = default;
  // A move keeps every table where it is, so what points into them stays good.
  Catalogue(Catalogue&& other) noexcept;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // Registers a language with an empty table and returns it, or returns null when the
  // language is already present (its table then stays as it is).
  LanguageTable* registerLanguage(std::string_view language);

  // Returns the table of exactly this language, or null.
  const LanguageTable* findLanguage(std::string_view language) const noexcept {
    const Language* held = index_.findRemembering(language);
    return held == nullptr ? nullptr : &held->second;
  }

  // The fallback rule: the language that answers for language is that language when it
  // is loaded, else the fallback language, even when that lacks the key; null when
  // neither is loaded. A loaded language never falls back, not even when it is empty.
  // language is a host's NUL-terminated name or any string of bytes (LanguageIndex).
  template <typename Name>
  const Language* answering(const Name& language) const noexcept {
    return orFallback(index_.findRemembering(language));
  }

  // Looks key up in the language that answers for language: a view whose data() is null
  // when nothing is found. The key's hash comes first: it does not wait for the language,
  // so the two overlap.
  template <typename Name>
  std::string_view textOf(const Name& language, std::string_view key) const noexcept {
    const KeyHash hash = hashKey(key, seed_);
    return textIn(answering(language), key, hash);
  }

  // A stored text as textOf finds it, with whether it is stored encoded and the table that
  // holds it (whose textEncoding() it is in); a null text and table when nothing is found.
  struct Found {
    StoredText stored;
    const LanguageTable* table = nullptr;
  };
  template <typename Name>
  Found storedTextOf(const Name& language, std::string_view key) const noexcept {
    const KeyHash hash = hashKey(key, seed_);
    const Language* answer = answering(language);
    if (answer == nullptr) return {};
    const StoredText stored = answer->second.storedTextOf(key, hash);
    if (!stored.found()) return {};
    return {stored, &answer->second};
  }

  // Gives a table just read, of this catalogue, a slot index (LanguageTable::indexSlots)
  // while the slot indexes of all its tables take at most a thirty-second of their records'
  // bytes and 512 KiB: so a catalogue of many small languages keeps within what its texts
  // take, and one of a few small ones, whose lookups it speeds, has them all.
  void indexSlotsOf(LanguageTable& table) noexcept {
    recordBytes_ += table.recordBytes();
    const std::size_t budget = recordBytes_ / 32 + kSlotBudget;
    if (slotBytes_ < budget) slotBytes_ += table.indexSlots(budget - slotBytes_);
  }
  // What the slot indexes of its tables take.
  std::size_t slotIndexBytes() const noexcept { return slotBytes_; }

  bool empty() const noexcept { return languages_.empty(); }
  // Drops every language; the encoding stays as it was set.
  void clear() noexcept;

  // The encoding later loads store their texts in, as libiconv names it.
  const std::string& encoding() const noexcept { return encoding_; }
  void setEncoding(std::string encoding) noexcept { encoding_.swap(encoding); }

  const Languages& languages() const noexcept { return languages_; }

 private:
  // Where the rule is applied: the language found, else the fallback language.
  const Language* orFallback(const Language* found) const noexcept {
    return found != nullptr ? found : fallback_;
  }
  // Looks key, of this hash, up in answer, which may be null.
  static std::string_view textIn(const Language* answer, std::string_view key,
                                 KeyHash hash) noexcept {
    if (answer == nullptr) return {};
    return answer->second.textOf(key, hash);
  }

  // The tables, in name order; map nodes never move, so the index may point into them.
  Languages languages_;
  LanguageIndex index_;
  const Language* fallback_ = nullptr;
  std::string encoding_{kDefaultEncoding};
  // What the tables' records and slot indexes take, for indexSlotsOf's budget.
  static constexpr std::size_t kSlotBudget = std::size_t{512} * 1024;
  std::size_t recordBytes_ = 0;
  std::size_t slotBytes_ = 0;
  // The process's seed, as LanguageTable::hashOf hashes under it, from the first language
  // on (a lookup before then finds no language whatever the hash): a plain word, which
  // only a load writes. The seed's own atomic costs a 32-bit machine a round trip through
  // its x87 unit and memory on every lookup, for a 64-bit atomic load.
  KeyHash seed_ = 0;
};

}  // namespace i18nres
