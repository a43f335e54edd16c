// The texts of one language: a hash table of key to text, built as its file is read and
// then finished into a compact layout for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "key_hash.hpp"

namespace i18nres {

// A stored text, and whether it is stored encoded rather than as read.
struct StoredText {
  std::string_view text;  // data() is null when nothing is stored
  bool encoded = false;
};

// What the encoded texts of a table are in: the encoding, as libiconv names it, and the
// character of each of its one- and two-byte forms, as convert.hpp reads them back (null
// when it has no such table).
struct TextEncoding {
  std::string name;
  const char16_t* characters = nullptr;
  // Only characters reads the texts: they are read as Windows reads its code page, which
  // libiconv need not agree with.
  bool charactersOnly = false;
};

// The texts of one language. A key occurs once; the first insertion wins.
//
// Each entry is one record in a byte arena: its key length and text length (16 bits
// each; 0xFFFF and two 32-bit lengths for the rare longer ones), then the key, then the
// text. The top bit of the text length says whether the text is stored encoded (in the
// encoding of textEncoding()) or as read (the file's UTF-8, or its bytes); a short record
// holds a text of at most 0x7FFF bytes. A table has two layouts, and is in one of them at a time:
// - Building: an open-addressing hash index, at most three quarters full, holds the
//   record offsets in groups of eight, with one byte of each key's hash and the text's
//   length beside them, so that adding a key finds a duplicate without reading records
//   that are not it.
// - Finished: finish(), called once a file is read, lays it out for reading: the records
//   sorted by bucket (about one entry per bucket), a 4-byte offset where each bucket
//   starts, and one filter byte per bucket with a bit set for each key that it holds. A
//   miss mostly reads its filter byte alone; a hit reads its bucket's offsets and its
//   record. The building index is given back.
// Keys are hashed by hashKey, which is fast but not keyed: keys can be made that share its
// hash (or part of it) under every seed. A table therefore watches where keys land: when
// a new key's slot lies more than kMostProbedGroups groups past its home, or a finished
// bucket would hold more than kMostInBucket keys, the table is hashed anew by keyedHash
// (SipHash-1-3 under a secret key) and stays so. Callers pass hashOf(key) whatever the
// table's hash; a keyed table hashes the key again itself. So no input makes a table's
// probes longer than those bounds allow before it is keyed, and none that does not know
// the process's key can crowd it after.
// A finished table is not frozen: add() and reserve() quietly reopen it, making the
// building index again from the records (the library never does so; tests and tools may),
// and it stays in the building layout until finish() is called again.
// The invariants of both layouts are stated at the top of language_table.cpp. Nothing
// outside observes the order of the entries except keys(), which sorts them.
class LanguageTable {
 public:
  // Adds key with text unless key is present; returns whether it was added. Both are kept
  // byte for byte, the text as read. On an allocation failure it throws and leaves the
  // table as it was.
  bool add(std::string_view key, std::string_view text);

  // Like add, but makes the text only when key is new: makeText() yields a StoredText.
  template <typename MakeText>
  bool addWith(std::string_view key, MakeText&& makeText) {
    return addWith(key, hashOf(key), std::forward<MakeText>(makeText));
  }
  // The same, given hashOf(key).
  template <typename MakeText>
  bool addWith(std::string_view key, std::size_t hash, MakeText&& makeText) {
    const std::size_t slot = freeSlotForNewKey(key, hash);  // the table's own hash, after
    if (slot == kPresent) return false;
    insert(slot, hash, key, asStored(makeText()));
    return true;
  }

  // Starts fetching the part of the index where a key of this hash goes, so that adding
  // it later need not wait for memory. (In a keyed table it fetches the wrong place, which
  // costs nothing; testing keyed_ here made GCC drop the prefetch altogether.)
  void prefetch(std::size_t hash) const noexcept {
    if (groups_) __builtin_prefetch(&groups_[hash & groupMask_]);
  }

  // The text stored for key, or a view whose data() is null when key is absent: a
  // lookup's result then comes back in registers.
  std::string_view textOf(std::string_view key) const noexcept { return textOf(key, hashOf(key)); }
  // The same, given hashOf(key).
  std::string_view textOf(std::string_view key, std::size_t hash) const noexcept;

  // The text stored for key, and whether it is stored encoded; a null data() when key is
  // absent.
  StoredText storedTextOf(std::string_view key, std::size_t hash) const noexcept;

  // What the table's encoded texts are in; the reader sets it before it adds any.
  const TextEncoding& textEncoding() const noexcept { return textEncoding_; }
  void setTextEncoding(TextEncoding encoding) noexcept { textEncoding_ = std::move(encoding); }

  // The hash under which keys are looked up: seeded once per process, so that keys made
  // to collide in one run do not collide in another.
  static std::size_t hashOf(std::string_view key) noexcept { return hashKey(key, processSeed()); }

  std::size_t size() const noexcept { return size_; }

  // Returns the keys in byte-wise order.
  std::vector<std::string_view> keys() const;

  // Makes room, in one allocation each, for this many more entries and bytes of records,
  // so that a file read into the table needs no regrowth. A hint: too little is grown. On
  // an allocation failure it throws and leaves the table as it was.
  void reserve(std::size_t entries, std::size_t recordBytes);

  // Lays the table out for reading once its file is read, in blocks sized to fit the
  // entries, and gives back the building index. Keys added later still go in (the table
  // reopens for them). When memory is short the table stays as it was built, which still
  // works.
  void finish() noexcept;

  // Whether finish() laid the table out for reading.
  bool finished() const noexcept { return buckets_ != 0; }

  // Whether the table hashes by keyedHash, since keys crowded one place under hashKey.
  bool keyed() const noexcept { return keyed_; }

  // How far past its home group a new key may land, and how many keys a finished bucket
  // may hold, before the table is keyed. Far above what chance gives: random keys in an
  // index three quarters full land at most 31 groups from home in 6 million, and the
  // finished layout's buckets (about one key each) hold more than 16 about once in 10^15.
  // Until the switch, a crafted key costs at most kMostProbedGroups groups of eight key
  // comparisons.
  static constexpr std::size_t kMostProbedGroups = 128;
  static constexpr std::size_t kMostInBucket = 16;

 private:
  struct Group {
    std::uint8_t tags[8];          // per slot: 0 when empty, else 0x80 | 7 bits of hash
    std::uint32_t offsets[8];      // per slot: the record's offset in the arena
    std::uint16_t textLengths[8];  // per slot: the text's length, 0xFFFF from 0xFFFF on
  };
  struct Record {
    std::string_view key;
    std::string_view text;
    bool encoded;
  };
  struct Free {
    void operator()(void* block) const noexcept { std::free(block); }
  };

  static constexpr std::size_t kPresent = ~std::size_t{0};

  // What makeText gives, as a stored text: a plain view is a text as read.
  static StoredText asStored(std::string_view text) noexcept { return {text, false}; }
  static StoredText asStored(StoredText text) noexcept { return text; }

  // Whether a record of these lengths has the short header.
  static bool isShortRecord(std::size_t keyLength, std::size_t textLength) noexcept;
  // The bytes a record of this key and text takes.
  static std::size_t recordSize(std::size_t keyLength, std::size_t textLength) noexcept;
  static Record recordAt(const char* record) noexcept;
  // Makes sure there is an index; returns the free slot for a new key, or kPresent. hash is
  // hashOf(key), and becomes the table's hash of key (keyedHash once the table is keyed).
  std::size_t freeSlotForNewKey(std::string_view key, std::size_t& hash);
  // The table's hash of a key stored in it.
  [[gnu::always_inline]] std::size_t recordHash(std::string_view key) const noexcept {
    return keyed_ ? keyedHash(key) : hashKey(key, processSeed());
  }
  // Hashes the table anew by keyedHash; throws and keeps it as it was when memory is short.
  void becomeKeyed();
  // Keys the table for a key that landed too far from home, and returns the key's free
  // slot under keyedHash, which hash becomes. Out of line: no honest file comes here.
  [[gnu::noinline, gnu::cold]] std::size_t slotOnceKeyed(std::string_view key, std::size_t& hash);
  // Stores a new key in its slot; may grow, and throws before changing anything.
  void insert(std::size_t slot, std::size_t hash, std::string_view key, StoredText text);
  // The text of key in a finished table, or a view with a null data(): as a string_view,
  // which comes back in registers, or as a StoredText with its form.
  template <typename Result>
  Result lookUpFinished(std::string_view key, std::size_t hash) const noexcept;
  // The text of key in the building index, or a view with a null data(); then (if
  // vacancy is given) also the slot where key would go.
  template <typename Result>
  Result lookUpBuilding(std::string_view key, std::size_t hash,
                        std::size_t* vacancy) const noexcept;
  template <typename Result>
  Result lookUp(std::string_view key, std::size_t hash) const noexcept;
  // The first empty slot for this hash in an index of mask + 1 groups.
  static std::size_t firstVacancy(const Group* groups, std::size_t mask, std::size_t hash) noexcept;
  static void fillSlot(Group* groups, std::size_t slot, std::size_t hash, std::size_t offset,
                       std::size_t textLength) noexcept;
  // Rehashes every record into a fresh building index of slotCount slots (a power of two,
  // at least 16); throws and keeps the index as it was when memory is short.
  void rehashBuildingIndex(std::size_t slotCount);
  // The index's slots; 0 before the first key.
  std::size_t slotCount() const noexcept;
  void growArena(std::size_t capacity);
  // Builds the finished layout, or throws and keeps the table as built.
  void layOut();
  // Makes a finished table ready for adds again: back to the building layout.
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
  bool keyed_ = false;  // hashed by keyedHash rather than hashKey
  // Finished and hashed by hashKey: the one test that a lookup's usual path makes.
  bool finishedFast_ = false;
  TextEncoding textEncoding_;
};

// A lookup's result as an optional: nothing for a view with a null data().
inline std::optional<std::string_view> asOptional(std::string_view text) noexcept {
  if (text.data() == nullptr) return std::nullopt;
  return text;
}

}  // namespace i18nres
