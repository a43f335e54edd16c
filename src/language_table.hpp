// The texts of one language: a hash table of key to text, built as its file is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "key_hash.hpp"
#include "table_index.hpp"

namespace i18nres {

// A stored text, and whether it is stored encoded rather than as read: two words, the form
// in the size's top bit, so that a lookup hands it back in registers as it does a view. As
// a view and a flag (three words) it went through the stack, and GCC read the view back
// with one 16-byte load from two 8-byte stores, which waits for both to reach the cache:
// several nanoseconds of every UTF-16 hit. No table holds a text that reaches that bit
// (LanguageTable::insert refuses 2^31 bytes and more).
class StoredText {
 public:
  StoredText() = default;
  StoredText(std::string_view text, bool encoded) noexcept
      : data_(text.data()), size_(text.size() | (encoded ? kEncodedBit : 0)) {}
  // The text; its data() is null when nothing is stored.
  std::string_view text() const noexcept { return {data_, size_ & ~kEncodedBit}; }
  bool encoded() const noexcept { return (size_ & kEncodedBit) != 0; }
  bool found() const noexcept { return data_ != nullptr; }

 private:
  static constexpr std::size_t kEncodedBit = ~(~std::size_t{0} >> 1);
  static_assert(kEncodedBit >= std::size_t{1} << 31, "no stored text reaches the form's bit");
  const char* data_ = nullptr;
  std::size_t size_ = 0;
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
// Each entry is one record in a byte arena, in the order the entries came: its key length
// and text length (a byte each when the key is below 255 bytes and the text below 128;
// else a mark, then 16 bits each, or 32 bits each for the rare longer ones), then the key,
// then the text. The top bit of the text length says whether the text is stored encoded
// (in the encoding of textEncoding()) or as read (the file's UTF-8, or its bytes).
//
// An index finds the records: groups of twelve slots in one 64-byte cache line, each slot
// a tag byte (8 bits of the key's hash) and the record's 4-byte offset, at most fifteen
// sixteenths full, and twelve filter bytes for each group: 6.8 bytes an entry when it is
// sized to them. Each key has two groups, from two parts of its hash: it goes into its
// first, or when that is full into its second (7 in 100 at fifteen sixteenths), or when
// both are, on to the groups after its first (5 in 100). A lookup reads its first group,
// compares its tags at once and reads the record of a tag that matches; only when
// keys of that group went elsewhere does it read on. A miss mostly ends at a clear bit of
// its filter byte.
//
// The same index serves while a file is read (a repeated key is found as it comes) and
// after: finish() only gives back what the read reserved and did not use, so a load never
// holds two copies of a table.
//
// Keys are hashed by hashKey, which is fast but not keyed: keys can be made that share its
// hash (or part of it) under every seed. A table therefore watches what keys cost: when a
// new key's bytes are compared with those of more than kMostCompared keys as it is added,
// or its slot lies more than kMostProbedGroups groups past its first, as it is added or
// when the index is made anew, the table is hashed anew by keyedHash (SipHash-1-3 under a
// secret key, HalfSipHash-1-3 on 32-bit machines) and stays so. Callers pass hashOf(key) whatever
// the table's hash; a keyed table hashes the key again itself. So no input makes a table's probes
// longer than that bound allows before it is keyed, and none that does not know the process's key
// can crowd it after.
//
// The invariants of the index are stated at the top of language_table.cpp. Nothing
// outside observes the order of the entries except keys(), which sorts them.
class LanguageTable {
 public:
  LanguageTable() = default;
  // A move leaves the source empty.
  LanguageTable(LanguageTable&& other) noexcept;
  LanguageTable& operator=(LanguageTable&& other) noexcept;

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
  bool addWith(std::string_view key, KeyHash hash, MakeText&& makeText) {
    if (!isNewKey(key, hash)) return false;  // hash is the table's own hash after
    insert(hash, key, asStored(makeText()));
    return true;
  }

  // Starts fetching the part of the index where a key of this hash goes, so that adding
  // it later need not wait for memory. (In a keyed table it fetches the wrong place, which
  // costs nothing; testing keyed_ here made GCC drop the prefetch altogether.)
  void prefetch(KeyHash hash) const noexcept {
    __builtin_prefetch(&index_[firstGroup(hash, groupCount_)]);
    __builtin_prefetch(&filters_[filterByte(hash, groupCount_)]);
  }

  // The text stored for key, or a view whose data() is null when key is absent: a
  // lookup's result then comes back in registers.
  std::string_view textOf(std::string_view key) const noexcept { return textOf(key, hashOf(key)); }
  // The same, given hashOf(key). Inline, as far as the key's first group: every lookup of
  // a host runs it.
  std::string_view textOf(std::string_view key, KeyHash hash) const noexcept {
    return lookUp<std::string_view>(key, hash);
  }

  // The text stored for key, and whether it is stored encoded; a null data() when key is
  // absent.
  StoredText storedTextOf(std::string_view key, KeyHash hash) const noexcept {
    return lookUp<StoredText>(key, hash);
  }

  // What the table's encoded texts are in; the reader sets it before it adds any.
  const TextEncoding& textEncoding() const noexcept { return textEncoding_; }
  void setTextEncoding(TextEncoding encoding) noexcept { textEncoding_ = std::move(encoding); }

  // The hash under which keys are looked up: seeded once per process, so that keys made
  // to collide in one run do not collide in another.
  static KeyHash hashOf(std::string_view key) noexcept { return hashKey(key, processSeed()); }

  std::size_t size() const noexcept { return size_; }
  // The bytes its records take: its keys and texts, and their headers.
  std::size_t recordBytes() const noexcept { return used_; }

  // Returns the keys in byte-wise order.
  std::vector<std::string_view> keys() const;

  // Makes room, in one allocation each, for this many more entries and bytes of records,
  // so that a file read into the table needs no regrowth. A hint: too little is grown. On
  // an allocation failure it throws and leaves the table as it was.
  void reserve(std::size_t entries, std::size_t recordBytes);
  // The same for this many more entry lines taking fileBytes bytes of a language file: the
  // table alone knows what its records take beyond the lines' own bytes.
  void reserveFor(std::size_t entryLines, std::size_t fileBytes);

  // Gives back, once a file is read, what was reserved for it and not used: the arena's
  // tail, and an index made for many more entries than came (made anew to fit them).
  // Keys added later still go in. When memory is short the table stays as it was, which
  // still works.
  void finish() noexcept;

  // Whether finish() was called since the last key was added.
  bool finished() const noexcept { return finished_; }

  // Gives a finished table of at most kMostSlotIndexed entries a slot index as well: open
  // addressing, at most half full, of 8-byte slots that hold the high half of a key's hash
  // and its record's offset, so that a hit reads a slot and then its record, where the
  // groups read a line, its tags and then an offset in it. Returns the bytes it takes, at
  // most most; 0, and no slot index, where the table is not finished, is larger, the
  // index would take more, or memory is short. A key added later drops it.
  std::size_t indexSlots(std::size_t most) noexcept;
  static constexpr std::size_t kMostSlotIndexed = 4096;
  bool hasSlotIndex() const noexcept { return slots_ != nullptr; }

  // Its language's name as one word, for the index of languages (LanguageIndex), which
  // finds it where it finds the table, with no load more: set when the language is
  // registered.
  struct NameWord {
    std::uint64_t word = 0;  // the name's bytes and its NUL, then zeros, little-endian
    std::uint64_t mask = 0;  // the bytes of word that are the name and its NUL; 0: it is longer
  };
  const NameWord& nameWord() const noexcept { return nameWord_; }
  void setNameWord(NameWord word) noexcept { nameWord_ = word; }

  // Whether the table hashes by keyedHash, since keys crowded one place under hashKey.
  bool keyed() const noexcept { return keyed_; }

  // How far past its first group a key may land before the table is keyed. Far above what
  // chance gives: of random keys in an index fifteen sixteenths full, about 1 in 20 finds
  // both its groups full, and it lands a few groups on. Until the switch, a crafted key
  // costs at most this many groups of twelve tag comparisons.
  static constexpr std::size_t kMostProbedGroups = 128;
  // How many keys of its length and tag a new key's bytes may be compared with, as it is
  // added, before the table is keyed. Random keys are compared with such a key about once
  // in 20 additions (a tag is 8 bits), and with eight about once in 10^12; keys that share
  // the whole of hashKey share their tag and groups, and each would be compared with every
  // one before it, reading all of its bytes. So no lookup compares a key with more than
  // this many others, whatever their lengths, unless the table is keyed.
  static constexpr std::size_t kMostCompared = 8;

 private:
  struct Group {
    std::uint8_t tags[12];  // per slot: 0 when empty, else the hash's top byte (never 1)
    // How many keys (at most 255) found both their groups full and went on past this one.
    std::uint8_t passed;
    // How many keys (at most 255) whose first group this is found it full.
    std::uint8_t spilled;
    std::uint8_t unused[2];
    std::uint32_t offsets[12];  // per slot: the record's offset in the arena
  };
  static_assert(sizeof(Group) == 64,
                "a group is one cache line, so that a lookup reads one line of each group");
  struct Record {
    std::string_view key;
    std::string_view text;
    bool encoded;
  };
  struct Free {
    void operator()(void* block) const noexcept { std::free(block); }
  };

  // The index of a table that has no keys yet.
  static const Group kNoKeys;
  static const std::uint8_t kNoFilter[12];

  // What makeText gives, as a stored text: a plain view is a text as read.
  static StoredText asStored(std::string_view text) noexcept { return {text, false}; }
  static StoredText asStored(StoredText text) noexcept { return text; }

  // Whether a record of these lengths has the tiny header, or else the short one.
  static bool isTinyRecord(std::size_t keyLength, std::size_t textLength) noexcept;
  static bool isShortRecord(std::size_t keyLength, std::size_t textLength) noexcept;
  // The bytes a record of this key and text takes.
  static std::size_t recordSize(std::size_t keyLength, std::size_t textLength) noexcept;
  static Record recordAt(const char* record) noexcept;
  // Calls visit(offset, record) for each record of the arena, in the order they were added.
  template <typename Visit>
  void forEachRecord(Visit&& visit) const {
    for (std::size_t offset = 0; offset < used_;) {
      const Record record = recordAt(arena_.get() + offset);
      visit(offset, record);
      offset = static_cast<std::size_t>(record.text.data() + record.text.size() - arena_.get());
    }
  }
  // Writes the header of a record of key and text at record in the form its lengths take,
  // and returns where the key goes.
  static char* writeHeader(char* record, std::size_t keyLength, std::size_t textLength,
                           bool encoded) noexcept;
  static char* writeTinyHeader(char* record, std::size_t keyLength, std::size_t textLength,
                               bool encoded) noexcept;
  static char* writeShortHeader(char* record, std::size_t keyLength, std::size_t textLength,
                                bool encoded) noexcept;
  static char* writeLongHeader(char* record, std::size_t keyLength, std::size_t textLength,
                               bool encoded) noexcept;
  // The table's own index, to write into: only once it has one (indexBlock_ set).
  Group* ownIndex() noexcept;
  // Returns whether key is new, and makes sure there is an index. hash is hashOf(key), and
  // becomes the table's hash of key (keyedHash once the table is keyed).
  bool isNewKey(std::string_view key, KeyHash& hash);
  // The table's hash of a key stored in it.
  [[gnu::always_inline]] KeyHash recordHash(std::string_view key) const noexcept {
    return keyed_ ? keyedHash(key) : hashKey(key, processSeed());
  }
  // Hashes the table anew by keyedHash; throws and keeps it as it was when memory is short.
  void becomeKeyed();
  // Stores a new key; may grow, and throws before changing anything. A key that lands too
  // far from its first group keys the table (hash becomes its keyedHash).
  void insert(KeyHash& hash, std::string_view key, StoredText text);
  // The text of key, or a view with a null data(), as a string_view (which comes back in
  // registers) or as a StoredText with its form. hash is the table's own hash of key.
  // With compared, it counts there the records whose key it compared with key's bytes.
  template <typename Result>
  Result lookUpIndex(std::string_view key, KeyHash hash,
                     std::size_t* compared = nullptr) const noexcept;
  // The same past a key's first group, which spilled; tag is the key's tag.
  template <typename Result>
  Result lookUpSpilled(std::string_view key, KeyHash hash, std::uint8_t tag,
                       std::size_t* compared) const noexcept;
  // The same in one group, whose tags are compared with the key's tag.
  template <typename Result>
  Result matchIn(const Group& group, std::uint8_t tag, std::string_view key,
                 std::size_t* compared) const noexcept;
  template <typename Result>
  Result lookUp(std::string_view key, KeyHash hash) const noexcept;
  // A key's two groups in an index of count groups: from the high bits of the hash's low
  // word, and from bits 24 to 55; the tag takes bits 56 to 63.
  [[gnu::always_inline]] static std::size_t firstGroup(KeyHash hash, std::size_t count) noexcept {
    return static_cast<std::size_t>((std::uint64_t{static_cast<std::uint32_t>(hash)} * count) >>
                                    32);
  }
  [[gnu::always_inline]] static std::size_t secondGroup(KeyHash hash, std::size_t count) noexcept {
    return static_cast<std::size_t>(
        (std::uint64_t{static_cast<std::uint32_t>(hash >> 24)} * count) >> 32);
  }
  // The filter byte of a key of this hash, among the filters of count groups.
  [[gnu::always_inline]] static std::size_t filterByte(KeyHash hash, std::size_t count) noexcept {
    return static_cast<std::size_t>(
        (std::uint64_t{static_cast<std::uint32_t>(hash)} * (count * 12)) >> 32);
  }

  // The free slot that a new key of this hash takes in an index of count groups: in its
  // first group, else (which the first records: spilled) in its second, else in the first
  // group after its first with room (which the groups between record: passed).
  static std::size_t placeFor(Group* groups, std::size_t count, KeyHash hash) noexcept;
  // Fills a slot of an index of count groups, whose filter bytes follow them.
  static void fillSlot(Group* groups, std::size_t count, std::size_t slot, KeyHash hash,
                       std::size_t offset) noexcept;
  // Whether a key of this hash in this slot, in an index of count groups, lies neither in
  // its second group nor within kMostProbedGroups past its first.
  static bool tooFar(std::size_t slot, KeyHash hash, std::size_t count) noexcept;
  // Indexes every record anew in groupCount groups, in an index made to fit the entries
  // (fitted) or reserved for more; throws and keeps the index as it was when memory is
  // short. Returns whether a key landed too far from its home.
  bool rehashIndex(std::size_t groupCount, bool fitted);
  void growArena(std::size_t capacity);
  // The same lookup through the slot index.
  template <typename Result>
  Result lookUpSlots(std::string_view key, KeyHash hash) const noexcept;
  // Compares key with the record at record; a view with a null data() when it is another.
  template <typename Result>
  Result matchRecord(const char* record, std::string_view key,
                     std::size_t* compared) const noexcept;

  std::unique_ptr<char, Free> arena_;  // malloc'ed, so that it grows and shrinks in place
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  // The index's block, null before the first key; index_ is where its first group starts
  // (a cache line), or one empty group before the first key, so that a lookup needs no test.
  std::unique_ptr<char, Free> indexBlock_;
  const Group* index_ = &kNoKeys;
  // The filter bytes, twelve for each group, after the groups; kNoFilter (all clear)
  // before the first key.
  const std::uint8_t* filters_ = kNoFilter;

  // The slot index of a small finished table, or null: each slot the high half of a key's
  // hash, then its record's offset plus one (0 for an empty slot); slotMask_ is one less
  // than their number, a power of two at least twice the entries.
  std::unique_ptr<std::uint64_t, Free> slots_;
  std::size_t slotMask_ = 0;
  // How a lookup goes, from keyed_ and slots_, so that most tables test one byte: bit 0
  // for keyedHash, bit 1 for the slot index.
  static constexpr std::uint8_t kKeyedRoute = 1, kSlotsRoute = 2;
  std::uint8_t route_ = 0;
  void route() noexcept {
    route_ = static_cast<std::uint8_t>((keyed_ ? kKeyedRoute : 0) | (slots_ ? kSlotsRoute : 0));
  }

  std::size_t groupCount_ = 1;
  std::size_t size_ = 0;
  bool keyed_ = false;  // hashed by keyedHash rather than hashKey
  bool finished_ = false;
  bool fittedIndex_ = false;  // the index was made to fit the entries, on large pages
  TextEncoding textEncoding_;
  NameWord nameWord_;
};

namespace detail {

// A lookup's result in the form its caller asked for.
template <typename Result>
[[gnu::always_inline]] inline Result found(std::string_view text, bool encoded) noexcept {
  if constexpr (std::is_same_v<Result, StoredText>) {
    return StoredText{text, encoded};
  } else {
    static_cast<void>(encoded);
    return text;
  }
}

// Whether a lookup's result holds a text.
[[gnu::always_inline]] inline bool isFound(std::string_view text) noexcept {
  return text.data() != nullptr;
}
[[gnu::always_inline]] inline bool isFound(const StoredText& stored) noexcept {
  return stored.found();
}

}  // namespace detail

// Compares key with the record of each slot of group whose tag is tag; a view with a null
// data() when none holds it.
template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::matchIn(const Group& group, std::uint8_t tag,
                                                            std::string_view key,
                                                            std::size_t* compared) const noexcept {
  for (unsigned match = detail::slotsMatching(group.tags, tag); match != 0; match &= match - 1) {
    const Result held =
        matchRecord<Result>(arena_.get() + group.offsets[__builtin_ctz(match)], key, compared);
    if (detail::isFound(held)) return held;
  }
  return {};
}

template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::matchRecord(
    const char* record, std::string_view key, std::size_t* compared) const noexcept {
  const auto keyLength = static_cast<unsigned char>(record[0]);
  if (keyLength != detail::kLargerHeader) [[likely]] {
    if (compared != nullptr && keyLength == key.size()) ++*compared;
    if (keyLength == key.size() && sameBytes(std::string_view(record + 2, key.size()), key)) {
      const auto textLength = static_cast<unsigned char>(record[1]);
      return detail::found<Result>(
          std::string_view(record + 2 + key.size(), textLength & ~detail::kEncodedTiny & 0xFF),
          (textLength & detail::kEncodedTiny) != 0);
    }
  } else if (const Record held = recordAt(record); sameBytes(held.key, key)) {
    return detail::found<Result>(held.text, held.encoded);
  } else if (compared != nullptr && held.key.size() == key.size()) {
    ++*compared;
  }
  return {};
}

// Probes the slots from the one the hash's low bits name, to the first empty one; a slot
// whose high half is the hash's own points at a record to compare.
template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::lookUpSlots(std::string_view key,
                                                                KeyHash hash) const noexcept {
  const std::uint64_t* const slots = slots_.get();
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t i = static_cast<std::size_t>(hash) & slotMask_;; i = (i + 1) & slotMask_) {
    const std::uint64_t slot = slots[i];
    if (slot == 0) return {};
    if (static_cast<std::uint32_t>(slot >> 32) == high) {
      const Result held =
          matchRecord<Result>(arena_.get() + (static_cast<std::uint32_t>(slot) - 1), key, nullptr);
      if (detail::isFound(held)) return held;
    }
  }
}

// Reads the key's filter byte, then its first group; the rest, out of line, only when that
// group spilled keys.
template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::lookUpIndex(
    std::string_view key, KeyHash hash, std::size_t* compared) const noexcept {
  const std::size_t count = groupCount_;
  const std::uint8_t bits = detail::filterBits(hash);
  if ((filters_[filterByte(hash, count)] & bits) != bits) return {};
  const std::uint8_t tag = detail::tagOf(hash);
  const Group& first = index_[firstGroup(hash, count)];
  if (const Result held = matchIn<Result>(first, tag, key, compared); detail::isFound(held))
    return held;
  if (first.spilled == 0) [[likely]]
    return {};
  return lookUpSpilled<Result>(key, hash, tag, compared);
}

template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::lookUp(std::string_view key,
                                                           KeyHash hash) const noexcept {
  // One test for the tables that take neither, most of them.
  if (route_ == 0) [[likely]]
    return lookUpIndex<Result>(key, hash);
  if ((route_ & kKeyedRoute) != 0) hash = keyedHash(key);
  if ((route_ & kSlotsRoute) != 0) return lookUpSlots<Result>(key, hash);
  return lookUpIndex<Result>(key, hash);
}

// A lookup's result as an optional: nothing for a view with a null data().
inline std::optional<std::string_view> asOptional(std::string_view text) noexcept {
  if (text.data() == nullptr) return std::nullopt;
  return text;
}

}  // namespace i18nres
