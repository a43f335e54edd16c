// The in-memory store of every loaded language and its texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert.hpp"

namespace i18nres {

// The texts of one language. A key occurs once; the first insertion wins.
//
// Each entry is one record in a byte arena: its key length and text length (16 bits
// each; 0xFFFF and two 32-bit lengths for the rare longer ones), then the key, then the
// text. A table is built, then finished:
// - While it is built, an open-addressing hash index, at most three quarters full, holds
//   the record offsets in groups of eight, with one byte of each key's hash and the
//   text's length beside them, so that adding a key finds a duplicate without reading
//   records that are not it.
// - finish() then lays it out for reading, once its file is read: the records sorted by
//   bucket (about one entry per bucket), a 4-byte offset where each bucket starts, and
//   one filter byte per bucket with a bit set for each key that it holds. A miss mostly
//   reads its filter byte alone; a hit reads its bucket's offsets and its record.
// The invariants of both layouts are stated in catalogue.cpp. Nothing outside observes
// the order of the entries except keys(), which sorts them.
class LanguageTable {
 public:
  // Adds key with text unless key is present; returns whether it was added. Both are kept
  // byte for byte. On an allocation failure it throws and leaves the table as it was.
  bool add(std::string_view key, std::string_view text);

  // Like add, but makes the text only when key is new: makeText() yields a string_view.
  template <typename MakeText>
  bool addWith(std::string_view key, MakeText&& makeText) {
    return addWith(key, hashOf(key), std::forward<MakeText>(makeText));
  }
  // The same, given hashOf(key).
  template <typename MakeText>
  bool addWith(std::string_view key, std::size_t hash, MakeText&& makeText) {
    const std::size_t slot = freeSlotForNewKey(key, hash);
    if (slot == kPresent) return false;
    insert(slot, hash, key, makeText());
    return true;
  }

  // Starts fetching the part of the index where a key of this hash goes, so that adding
  // it later need not wait for memory.
  void prefetch(std::size_t hash) const noexcept {
    if (groups_) __builtin_prefetch(&groups_[hash & groupMask_]);
  }

  // The text stored for key, or a view whose data() is null when key is absent: a
  // lookup's result then comes back in registers.
  std::string_view textOf(std::string_view key) const noexcept { return textOf(key, hashOf(key)); }
  // The same, given hashOf(key).
  std::string_view textOf(std::string_view key, std::size_t hash) const noexcept;

  // The hash under which keys are looked up: seeded once per process, so that keys made
  // to collide in one run do not collide in another.
  static std::size_t hashOf(std::string_view key) noexcept;

  std::size_t size() const noexcept { return size_; }

  // Returns the keys in byte-wise order.
  std::vector<std::string_view> keys() const;

  // Makes room, in one allocation each, for this many more entries and bytes of records,
  // so that a file read into the table needs no regrowth. A hint: too little is grown. On
  // an allocation failure it throws and leaves the table as it was.
  void reserve(std::size_t entries, std::size_t recordBytes);

  // Lays the table out for reading once its file is read, in blocks sized to fit the
  // entries, and gives back the building index. Keys added later still go in (the
  // building index is made again for them). When memory is short the table stays as it
  // was built, which still works.
  void finish() noexcept;

  // Whether finish() laid the table out for reading.
  bool finished() const noexcept { return buckets_ != 0; }

 private:
  struct Group {
    std::uint8_t tags[8];          // per slot: 0 when empty, else 0x80 | 7 bits of hash
    std::uint32_t offsets[8];      // per slot: the record's offset in the arena
    std::uint16_t textLengths[8];  // per slot: the text's length, 0xFFFF from 0xFFFF on
  };
  struct Record {
    std::string_view key;
    std::string_view text;
  };
  struct Free {
    void operator()(void* block) const noexcept { std::free(block); }
  };

  static constexpr std::size_t kPresent = ~std::size_t{0};

  // Whether a record of these lengths has the short header.
  static bool isShortRecord(std::size_t keyLength, std::size_t textLength) noexcept;
  // The bytes a record of this key and text takes.
  static std::size_t recordSize(std::size_t keyLength, std::size_t textLength) noexcept;
  static Record recordAt(const char* record) noexcept;
  // Makes sure there is an index; returns the free slot for a new key, or kPresent.
  std::size_t freeSlotForNewKey(std::string_view key, std::size_t hash);
  // Stores a new key in its slot; may grow, and throws before changing anything.
  void insert(std::size_t slot, std::size_t hash, std::string_view key, std::string_view text);
  // The text of key in a finished table, or a view with a null data().
  std::string_view find(std::string_view key, std::size_t hash) const noexcept;
  // The text of key in the building index, or a view with a null data(); then (if
  // vacancy is given) also the slot where key would go.
  std::string_view probe(std::string_view key, std::size_t hash,
                         std::size_t* vacancy) const noexcept;
  // The first empty slot for this hash in an index of mask + 1 groups.
  static std::size_t firstVacancy(const Group* groups, std::size_t mask, std::size_t hash) noexcept;
  static void fillSlot(Group* groups, std::size_t slot, std::size_t hash, std::size_t offset,
                       std::size_t textLength) noexcept;
  // Rehashes every record into a fresh index of slotCount slots (a power of two, at least
  // 16); throws and keeps the index as it was when memory is short.
  void rebuildIndex(std::size_t slotCount);
  // The index's slots; 0 before the first key.
  std::size_t slotCount() const noexcept;
  void growArena(std::size_t capacity);
  // Builds the finished layout, or throws and keeps the table as built.
  void layOut();
  // Makes a finished table ready for adds again: rebuilds the building index.
  void reopen();

  std::unique_ptr<char, Free> arena_;  // malloc'ed, so that it grows and shrinks in place
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  // calloc'ed: the pages of a large index that no entry reaches are never touched.
  std::unique_ptr<Group[], Free> groups_;
  std::size_t groupMask_ = 0;  // the number of groups, less one
  std::size_t size_ = 0;
  // Finished: buckets_ + 1 offsets into the arena (bucket b's records lie from the b-th to
  // the next), then buckets_ filter bytes, in one block; buckets_ is 0 before finish().
  std::unique_ptr<std::uint32_t[], Free> starts_;
  const std::uint8_t* filters_ = nullptr;
  std::size_t buckets_ = 0;
};

// The key hash under a given seed; LanguageTable::hashOf is this under the process's seed.
std::size_t hashWithSeed(std::string_view key, std::uint64_t seed) noexcept;

// A text as an optional: nothing for a view with a null data().
inline std::optional<std::string_view> found(std::string_view text) noexcept {
  if (text.data() == nullptr) return std::nullopt;
  return text;
}

// Every loaded language, by name compared byte for byte. The language with the empty
// name is the fallback language.
class Catalogue {
 public:
  using Languages = std::map<std::string, LanguageTable, std::less<>>;
  using Language = Languages::value_type;  // its name, and its table

  Catalogue() = default;
  // A move keeps every table where it is, so what points into them stays good.
  Catalogue(Catalogue&& other) noexcept;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // Registers a language with an empty table and returns it, or returns null when the
  // language is already present (its table then stays as it is).
  LanguageTable* registerLanguage(std::string_view language);

  // Returns the table of exactly this language, or null.
  const LanguageTable* findLanguage(std::string_view language) const noexcept;

  // The fallback rule: the language that answers for language is that language when it
  // is loaded, else the fallback language, even when that lacks the key; null when
  // neither is loaded. A loaded language never falls back, not even when it is empty.
  const Language* answering(std::string_view language) const noexcept;

  // Looks key up in the language that answers for language: a view whose data() is null
  // when nothing is found.
  std::string_view textOf(std::string_view language, std::string_view key) const noexcept;
  // The same for a host's NUL-terminated language name, which is compared with the
  // language found last without first being measured.
  std::string_view textOf(const char* language, std::string_view key) const noexcept;

  bool empty() const noexcept { return languages_.empty(); }
  // Drops every language; the encoding stays as it was set.
  void clear() noexcept;

  // The encoding later loads store their texts in, as libiconv names it.
  const std::string& encoding() const noexcept { return encoding_; }
  void setEncoding(std::string encoding) noexcept { encoding_.swap(encoding); }

  const Languages& languages() const noexcept { return languages_; }

 private:
  struct Slot {
    std::size_t hash;
    const Language* language;  // null for an empty slot
  };
  // A language of the few that are compared by name, held in the catalogue itself so that
  // a lookup reaches its table in as few steps as it can.
  struct Listed {
    std::string_view name;  // the map's own copy of the name
    const Language* language;
  };
  static constexpr std::size_t kListed = 4;

  // Indexes language, just added to languages_; throws and keeps the index when memory is
  // short.
  void index(const Language& language);
  void rebuildIndex();
  static void placeLanguage(std::vector<Slot>& index, const Language& language) noexcept;
  // The language of exactly this name, or null; the language found last is tried first.
  const Language* find(std::string_view language) const noexcept;
  // The same without the remembered language, which the language found then becomes.
  const Language* lookUp(std::string_view language) const noexcept;
  // The language of exactly this name among the listed or the hashed ones, or null.
  const Language* listedOrHashed(std::string_view language) const noexcept;
  // answering() for a host's NUL-terminated name.
  const Language* answeringHost(const char* language) const noexcept;
  // Looks key, of this hash, up in answer, which may be null.
  static std::string_view textIn(const Language* answer, std::string_view key,
                                 std::size_t hash) noexcept;

  // The tables, in name order; map nodes never move, so the index may point into them.
  Languages languages_;
  Listed listed_[kListed] = {};  // up to kListed languages, while there are no more
  std::size_t listedCount_ = 0;
  std::vector<Slot> index_;  // open addressing over the names, once there are more
  bool hashed_ = false;
  // The language found last: hosts mostly ask in one language, which is then matched by
  // its name alone. Only ever a language of languages_ whose name holds no NUL (so that
  // strcmp compares it whole with a host's name), and null when there is none.
  mutable std::atomic<const Language*> lastFound_{nullptr};
  const Language* fallback_ = nullptr;
  std::string encoding_{kDefaultEncoding};
};

// Returns a malloc'ed copy of text with a terminating NUL, or null when memory is short.
char* copyText(std::string_view text) noexcept;

}  // namespace i18nres
