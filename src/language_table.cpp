#include "language_table.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "platform/platform.hpp"

// The building index of a LanguageTable, and the invariants that its probes rely on.
//
// - Slots come in groups of eight: eight tag bytes, then eight record offsets and eight
//   text lengths. A key lives in its home group (the low bits of its hash) or, when that
//   was full, in the first group after it that had room.
// - A tag is 0 for an empty slot and 0x80 | seven high bits of the hash for a held one.
//   So a held tag is never 0 and never 1, and zeroBytes over a group's tags is exact.
//   Over tags ^ wanted it may also flag a byte just above a real match whose xor is 1;
//   that byte is a held slot (an empty one xors to wanted, which has its high bit), so a
//   flagged slot always points at a real record, and the key comparison decides.
// - Nothing is ever removed, and the index is at most three quarters full. Every probe
//   therefore reaches a group with an empty slot, which ends the unbounded loops of
//   lookUpBuilding and firstVacancy.
// - A record has the short header (two 16-bit lengths) when isShortRecord says so (a key
//   below 0xFFFF bytes and a text below 0x8000), else the mark 0xFFFF twice and two 32-bit
//   lengths. The top bit of the text length marks a text stored encoded, in both forms. A
//   slot's text length is the text's length, or 0xFFFF for one of 0xFFFF bytes or more; a
//   slot length of 0x8000 or more therefore means a long record, which tells the rest.
// - Eight tags are read as one little-endian word: byte i of the word is slot i.
//
// The finished layout, which finish() builds once a file is read, and what lookUpFinished
// relies on.
//
// - There are as many buckets as entries, so a bucket holds about one. A key's bucket is
//   bucketOf its hash, which takes the high bits of the hash's low 32-bit word; its
//   filter bit is filterBit of the hash, from the lowest three bits. The two share no
//   bit while there are fewer than 2^29 buckets (the arena's 4 GiB holds fewer records),
//   so the keys of one bucket still set different bits.
// - The arena holds every record once, sorted by bucket: bucket b's records lie from
//   starts_[b] to starts_[b + 1], so starts_[0] is 0 and starts_[buckets_] is used_.
//   Offsets are 32 bits because the arena is at most kArenaLimit bytes.
// - Bit filterBit(hash) of filters_[b] is set for every key in bucket b; a clear bit
//   proves that a key is absent without reading its bucket's records.
// - A finished table has no building index; an add first makes one again (reopen).
namespace i18nres {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a group's tags are read as one word whose lowest byte is slot 0");

constexpr std::size_t kMinimumSlots = 16;
constexpr std::uint8_t kHeldTag = 0x80;
static_assert(kHeldTag > 1,
              "a held tag must differ from 0 (empty) and from 1, so that "
              "zeroBytes never flags an empty slot as a match");
static_assert(kMinimumSlots % 8 == 0, "the index is whole groups of eight slots");
constexpr std::size_t kArenaLimit = std::numeric_limits<std::uint32_t>::max();
static_assert(kArenaLimit <= std::numeric_limits<std::uint32_t>::max(),
              "a finished table keeps its bucket offsets in 32 bits");

// The hash bits that a slot keeps beside the record offset; never 0.
std::uint8_t tagOf(std::size_t hash) noexcept {
  return static_cast<std::uint8_t>(kHeldTag | (hash >> (8 * sizeof(std::size_t) - 7)));
}

// A record's lengths are 16 bits each, or this mark and 32 bits each.
constexpr std::uint16_t kLongRecord = 0xFFFF;
// The top bit of a record's text length marks a text stored encoded; the rest is the length.
constexpr std::uint16_t kEncodedShort = 0x8000;
constexpr std::uint32_t kEncodedLong = 0x80000000u;
static_assert(kEncodedShort > 511 && kEncodedLong > kEncodedShort,
              "an encoded text (at most 511 bytes) fits a short record's length and its mark");

// A text's length as its slot keeps it: kLongRecord for one of that length or longer.
std::uint16_t slotLength(std::size_t textLength) noexcept {
  return static_cast<std::uint16_t>(std::min<std::size_t>(textLength, kLongRecord));
}

// The bucket of a finished table of this many buckets where a key of this hash lies.
[[gnu::always_inline]] inline std::size_t bucketOf(std::size_t hash, std::size_t buckets) noexcept {
  return static_cast<std::size_t>((std::uint64_t{static_cast<std::uint32_t>(hash)} * buckets) >>
                                  32);
}

// The bit that a key of this hash sets in its bucket's filter byte.
[[gnu::always_inline]] inline std::uint8_t filterBit(std::size_t hash) noexcept {
  return static_cast<std::uint8_t>(1u << (hash & 7));
}

// The smallest power-of-two slot count that keeps entries at most three quarters full.
std::size_t slotsFor(std::size_t entries) noexcept {
  std::size_t slots = kMinimumSlots;
  while (slots / 4 * 3 < entries) slots *= 2;
  return slots;
}

// The index is probed a group at a time: a key lives in its home group (low bits of its
// hash) or, when that was full, in the next group with room. Eight tags are compared at
// once as one word (byte i of a group is byte i of the word, as on every little-endian
// machine this library is built for).
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each zero byte of word (and maybe of a byte above one).
[[gnu::always_inline]] inline std::uint64_t zeroBytes(std::uint64_t word) noexcept {
  return (word - kLowBits) & ~word & kHighBits;
}

// The slot of group g that the lowest byte flagged in bits stands for.
[[gnu::always_inline]] inline std::size_t slotIn(std::size_t g, std::uint64_t bits) noexcept {
  return g * 8 + static_cast<std::size_t>(__builtin_ctzll(bits) / 8);
}

[[gnu::always_inline]] inline std::uint64_t tagWord(const std::uint8_t* tags) noexcept {
  std::uint64_t word;
  std::memcpy(&word, tags, 8);
  return word;
}

}  // namespace

bool LanguageTable::isShortRecord(std::size_t keyLength, std::size_t textLength) noexcept {
  return keyLength < kLongRecord && textLength < kEncodedShort;
}

std::size_t LanguageTable::recordSize(std::size_t keyLength, std::size_t textLength) noexcept {
  return (isShortRecord(keyLength, textLength) ? 4 : 12) + keyLength + textLength;
}

LanguageTable::Record LanguageTable::recordAt(const char* record) noexcept {
  std::uint16_t lengths[2];
  std::memcpy(lengths, record, sizeof lengths);
  if (lengths[0] != kLongRecord) {
    return Record{std::string_view(record + 4, lengths[0]),
                  std::string_view(record + 4 + lengths[0], lengths[1] & ~kEncodedShort),
                  (lengths[1] & kEncodedShort) != 0};
  }
  std::uint32_t longLengths[2];
  std::memcpy(longLengths, record + 4, sizeof longLengths);
  return Record{std::string_view(record + 12, longLengths[0]),
                std::string_view(record + 12 + longLengths[0], longLengths[1] & ~kEncodedLong),
                (longLengths[1] & kEncodedLong) != 0};
}

// The first free slot of the first group, from the home group on, that has room.
std::size_t LanguageTable::firstVacancy(const Group* groups, std::size_t mask,
                                        std::size_t hash) noexcept {
  for (std::size_t g = hash & mask;; g = (g + 1) & mask) {
    const std::uint64_t empty = zeroBytes(tagWord(groups[g].tags));
    if (empty != 0) return slotIn(g, empty);
  }
}

// Fills a free slot with a record's hash tag, offset and text length.
void LanguageTable::fillSlot(Group* groups, std::size_t slot, std::size_t hash, std::size_t offset,
                             std::size_t textLength) noexcept {
  Group& group = groups[slot >> 3];
  group.tags[slot & 7] = tagOf(hash);
  group.offsets[slot & 7] = static_cast<std::uint32_t>(offset);
  group.textLengths[slot & 7] = slotLength(textLength);
}

std::size_t LanguageTable::slotCount() const noexcept { return groups_ ? (groupMask_ + 1) * 8 : 0; }

void LanguageTable::rehashBuildingIndex(std::size_t slotCount) {
  assert(slotCount >= kMinimumSlots && (slotCount & (slotCount - 1)) == 0);
  assert(size_ <= slotCount / 4 * 3);
  const std::size_t groupCount = slotCount / 8;
  std::unique_ptr<Group[], Free> groups(
      static_cast<Group*>(std::calloc(groupCount, sizeof(Group))));
  if (!groups) throw std::bad_alloc();
  // Kept on small pages: the index is reserved for every '#' line of a file and is not
  // kept, and a huge page would back 2 MiB of it for each group that one entry touches.
  // On small pages its memory follows the entries.
  platform::adviseSparseBlock(groups.get(), groupCount * sizeof(Group));
  const std::size_t mask = groupCount - 1;
  for (std::size_t offset = 0; offset < used_;) {
    const Record record = recordAt(arena_.get() + offset);
    const std::size_t hash = recordHash(record.key);
    fillSlot(groups.get(), firstVacancy(groups.get(), mask, hash), hash, offset,
             record.text.size());
    offset = static_cast<std::size_t>(record.text.data() + record.text.size() - arena_.get());
  }
  groups_ = std::move(groups);
  groupMask_ = mask;
}

// Reallocates the arena to hold capacity bytes; throws and keeps it as it was on failure.
void LanguageTable::growArena(std::size_t capacity) {
  void* grown = std::realloc(arena_.get(), capacity);
  if (grown == nullptr) throw std::bad_alloc();
  arena_.release();
  arena_.reset(static_cast<char*>(grown));
  capacity_ = capacity;
  platform::adviseLargeBlock(grown, capacity);
}

void LanguageTable::becomeKeyed() {
  keyed_ = true;
  if (!groups_) return;
  try {
    rehashBuildingIndex(slotCount());
  } catch (...) {
    keyed_ = false;
    throw;
  }
}

std::size_t LanguageTable::freeSlotForNewKey(std::string_view key, std::size_t& hash) {
  if (finished()) {
    reopen();
  } else if (!groups_) {
    rehashBuildingIndex(kMinimumSlots);
  }
  if (keyed_) hash = keyedHash(key);
  std::size_t slot = kPresent;
  if (lookUpBuilding<std::string_view>(key, hash, &slot).data() != nullptr) return kPresent;
  // Groups past the home group, counted round the end of the index.
  if (!keyed_ && (((slot >> 3) - (hash & groupMask_)) & groupMask_) > kMostProbedGroups)
      [[unlikely]] {
    return slotOnceKeyed(key, hash);
  }
  return slot;
}

std::size_t LanguageTable::slotOnceKeyed(std::string_view key, std::size_t& hash) {
  becomeKeyed();
  hash = keyedHash(key);
  std::size_t slot = kPresent;
  lookUpBuilding<std::string_view>(key, hash, &slot);
  return slot;
}

bool LanguageTable::add(std::string_view key, std::string_view text) {
  return addWith(key, [text] { return StoredText{text, false}; });
}

void LanguageTable::insert(std::size_t slot, std::size_t hash, std::string_view key,
                           StoredText stored) {
  const std::string_view text = stored.text;
  const std::size_t size = recordSize(key.size(), text.size());
  if (key.size() > kArenaLimit || text.size() >= kEncodedLong || size > kArenaLimit - used_) {
    throw std::length_error("language table full");
  }
  // Grow everything that can fail before anything changes.
  if (used_ + size > capacity_)
    growArena(std::max(used_ + size, std::min(capacity_ * 2, kArenaLimit)));
  if (slotsFor(size_ + 1) > slotCount()) {
    rehashBuildingIndex(slotCount() * 2);
    slot = firstVacancy(groups_.get(), groupMask_, hash);
  }

  char* record = arena_.get() + used_;
  if (isShortRecord(key.size(), text.size())) {
    const std::uint16_t lengths[2] = {
        static_cast<std::uint16_t>(key.size()),
        static_cast<std::uint16_t>(text.size() | (stored.encoded ? kEncodedShort : 0))};
    std::memcpy(record, lengths, 4);
    record += 4;
  } else {
    const std::uint16_t marks[2] = {kLongRecord, kLongRecord};
    const std::uint32_t lengths[2] = {
        static_cast<std::uint32_t>(key.size()),
        static_cast<std::uint32_t>(text.size() | (stored.encoded ? kEncodedLong : 0))};
    std::memcpy(record, marks, 4);
    std::memcpy(record + 4, lengths, 8);
    record += 12;
  }
  if (!key.empty()) std::memcpy(record, key.data(), key.size());
  if (!text.empty()) std::memcpy(record + key.size(), text.data(), text.size());
  fillSlot(groups_.get(), slot, hash, used_, text.size());
  used_ += size;
  ++size_;
  assert(size_ <= slotCount() / 4 * 3);
}

// Returns the text of key, or a view with a null data(); then, if asked, also the slot where
// key would go: the first free one of the group where the search ended, which is where
// firstVacancy looks. A hit's length comes from its slot, and where its text starts follows
// from the key that was asked for: so the host's copy can be sized while the record is still
// on its way from memory, and only the key comparison waits for it.
namespace {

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

}  // namespace

template <typename Result>
Result LanguageTable::lookUpBuilding(std::string_view key, std::size_t hash,
                                     std::size_t* vacancy) const noexcept {
  const std::size_t mask = groupMask_;
  const std::uint64_t wanted = kLowBits * tagOf(hash);
  for (std::size_t g = hash & mask;; g = (g + 1) & mask) {
    const Group& group = groups_[g];
    const std::uint64_t tags = tagWord(group.tags);
    for (std::uint64_t match = zeroBytes(tags ^ wanted); match != 0; match &= match - 1) {
      const auto i = static_cast<std::size_t>(__builtin_ctzll(match) / 8);
      const char* record = arena_.get() + group.offsets[i];
      const std::size_t length = group.textLengths[i];
      if (length < kEncodedShort && key.size() < kLongRecord) {
        // A short record: its key at 4, its text right after.
        std::uint16_t lengths[2];
        std::memcpy(lengths, record, sizeof lengths);
        if (lengths[0] == key.size() && sameBytes(std::string_view(record + 4, key.size()), key))
          return found<Result>(std::string_view(record + 4 + key.size(), length),
                               (lengths[1] & kEncodedShort) != 0);
      } else if (const Record held = recordAt(record); sameBytes(held.key, key)) {
        return found<Result>(held.text, held.encoded);
      }
    }
    if (const std::uint64_t empty = zeroBytes(tags); empty != 0) {
      if (vacancy != nullptr) *vacancy = slotIn(g, empty);
      return {};
    }
  }
}

// Reads the key's bucket only when its filter bit is set, then the bucket's records in
// turn; most buckets hold one.
template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::lookUpFinished(
    std::string_view key, std::size_t hash) const noexcept {
  const std::size_t b = bucketOf(hash, buckets_);
  if ((filters_[b] & filterBit(hash)) == 0) return {};
  const char* record = arena_.get() + starts_[b];
  const char* const end = arena_.get() + starts_[b + 1];
  while (record != end) {
    std::uint16_t lengths[2];
    std::memcpy(lengths, record, sizeof lengths);
    if (lengths[0] != kLongRecord) {
      const char* text = record + 4 + lengths[0];
      const std::size_t length = lengths[1] & ~kEncodedShort;
      if (lengths[0] == key.size() && sameBytes(std::string_view(record + 4, key.size()), key))
        return found<Result>(std::string_view(text, length), (lengths[1] & kEncodedShort) != 0);
      record = text + length;
    } else {
      const Record held = recordAt(record);
      if (sameBytes(held.key, key)) return found<Result>(held.text, held.encoded);
      record = held.text.data() + held.text.size();
    }
  }
  return {};
}

template <typename Result>
[[gnu::always_inline]] inline Result LanguageTable::lookUp(std::string_view key,
                                                           std::size_t hash) const noexcept {
  if (finishedFast_) [[likely]]
    return lookUpFinished<Result>(key, hash);
  if (keyed_) hash = keyedHash(key);
  if (finished()) return lookUpFinished<Result>(key, hash);
  if (!groups_) return {};
  return lookUpBuilding<Result>(key, hash, nullptr);
}

std::string_view LanguageTable::textOf(std::string_view key, std::size_t hash) const noexcept {
  return lookUp<std::string_view>(key, hash);
}

StoredText LanguageTable::storedTextOf(std::string_view key, std::size_t hash) const noexcept {
  return lookUp<StoredText>(key, hash);
}

std::vector<std::string_view> LanguageTable::keys() const {
  std::vector<std::string_view> result;
  result.reserve(size_);
  for (std::size_t offset = 0; offset < used_;) {
    const Record record = recordAt(arena_.get() + offset);
    result.push_back(record.key);
    offset = static_cast<std::size_t>(record.text.data() + record.text.size() - arena_.get());
  }
  std::sort(result.begin(), result.end());
  return result;
}

void LanguageTable::reserve(std::size_t entries, std::size_t recordBytes) {
  if (finished()) reopen();
  const std::size_t slots = slotsFor(size_ + entries);
  if (slots > slotCount()) rehashBuildingIndex(slots);
  if (recordBytes <= kArenaLimit - used_ && used_ + recordBytes > capacity_) {
    growArena(used_ + recordBytes);
  }
}

void LanguageTable::reopen() {
  rehashBuildingIndex(slotsFor(size_ + 1));
  starts_.reset();
  filters_ = nullptr;
  buckets_ = 0;
  finishedFast_ = false;
}

void LanguageTable::layOut() {
  const std::size_t buckets = size_;
  const std::size_t indexBytes = (buckets + 1) * sizeof(std::uint32_t) + buckets;
  std::unique_ptr<std::uint32_t[], Free> starts(
      static_cast<std::uint32_t*>(platform::allocateLargeBlock(indexBytes)));
  std::unique_ptr<char, Free> arena(static_cast<char*>(platform::allocateLargeBlock(used_)));
  std::unique_ptr<std::uint32_t[], Free> bucketOfRecord(
      static_cast<std::uint32_t*>(std::malloc(size_ * sizeof(std::uint32_t))));
  if (!starts || !arena || !bucketOfRecord) throw std::bad_alloc();
  std::memset(starts.get(), 0, indexBytes);
  auto* filters = reinterpret_cast<std::uint8_t*>(starts.get() + buckets + 1);

  // Each bucket's bytes, filter and number of keys (to kMostInBucket + 1); whether a
  // bucket holds more than kMostInBucket.
  std::unique_ptr<std::uint8_t[], Free> counts(static_cast<std::uint8_t*>(std::calloc(buckets, 1)));
  if (!counts) throw std::bad_alloc();
  auto sortIntoBuckets = [&] {
    bool crowded = false;
    std::size_t i = 0;
    for (std::size_t offset = 0; offset < used_; ++i) {
      const Record record = recordAt(arena_.get() + offset);
      const std::size_t hash = recordHash(record.key);
      const std::size_t b = bucketOf(hash, buckets);
      const std::size_t size = recordSize(record.key.size(), record.text.size());
      starts[b] += static_cast<std::uint32_t>(size);
      filters[b] |= filterBit(hash);
      bucketOfRecord[i] = static_cast<std::uint32_t>(b);
      if (counts[b] <= kMostInBucket) crowded |= ++counts[b] > kMostInBucket;
      offset += size;
    }
    return crowded;
  };
  if (sortIntoBuckets() && !keyed_) {
    // Keys that crowd a bucket under hashKey are spread by keyedHash.
    becomeKeyed();
    std::memset(starts.get(), 0, indexBytes);
    sortIntoBuckets();
  }
  counts.reset();
  std::uint32_t at = 0;
  for (std::size_t b = 0; b <= buckets; ++b) {
    const std::uint32_t bytes = starts[b];
    starts[b] = at;
    at += bytes;
  }
  // Each record to the end of its bucket so far: starts[b] ends as where b + 1 starts.
  std::size_t i = 0;
  for (std::size_t offset = 0; offset < used_; ++i) {
    const Record record = recordAt(arena_.get() + offset);
    const std::size_t size = recordSize(record.key.size(), record.text.size());
    std::uint32_t& cursor = starts[bucketOfRecord[i]];
    std::memcpy(arena.get() + cursor, arena_.get() + offset, size);
    cursor += static_cast<std::uint32_t>(size);
    offset += size;
  }
  std::memmove(starts.get() + 1, starts.get(), buckets * sizeof(std::uint32_t));
  starts[0] = 0;
  assert(starts[buckets] == used_);

  groups_.reset();
  groupMask_ = 0;
  arena_ = std::move(arena);
  capacity_ = used_;
  starts_ = std::move(starts);
  filters_ = filters;
  buckets_ = buckets;
  finishedFast_ = !keyed_;
}

void LanguageTable::finish() noexcept {
  if (finished()) return;
  if (size_ == 0) {  // nothing to keep: the reservation goes back
    groups_.reset();
    groupMask_ = 0;
    arena_.reset();
    used_ = capacity_ = 0;
    return;
  }
  try {
    layOut();
    return;
  } catch (const std::bad_alloc&) {
    // The table stays as built, with what it left unused given back where it can.
  }
  // An index reserved for lines that held no entry is rebuilt to fit the entries.
  if (groups_ && slotsFor(size_) < slotCount()) {
    try {
      rehashBuildingIndex(slotsFor(size_));
    } catch (const std::bad_alloc&) {
      // The larger index stays; it still works.
    }
  }
  if (used_ == capacity_ || used_ == 0) return;
  // A smaller block: realloc gives the tail back, mostly without moving anything.
  if (void* shrunk = std::realloc(arena_.get(), used_)) {
    arena_.release();
    arena_.reset(static_cast<char*>(shrunk));
    capacity_ = used_;
  }
}

}  // namespace i18nres
