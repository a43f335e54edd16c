#include "language_table.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "platform/platform.hpp"

// The index of a LanguageTable, and the invariants that its probes rely on.
//
// - A group is one cache line: twelve tag bytes, the counts passed and spilled, two unused
//   bytes, then twelve record offsets. The index starts on a line of its own.
// - A key has two groups, firstGroup and secondGroup of its hash (the number of groups
//   need not be a power of two). It lives in its first; or, when that was full as it came,
//   in its second, and its first counts it in spilled; or, when both were full, in the
//   first group after its first, round the end, that had room, and its first counts it in
//   spilled and every group from its first up to the one before where it lives counts it in
//   passed. A count stays at 255 once there. So a key is in its first group, or its first
//   has spilled, and it is in its second or in the run of groups after its first that
//   ends at the first group with passed 0.
// - A tag is 0 for an empty slot and the hash's top byte for a held one, 2 or 3 for a top
//   byte of 0 or 1. So a held tag is never 0 and never 1, and zeroBytes over a group's
//   tags is exact. Over tags ^ wanted it may also flag a byte just above a real match whose
//   xor is 1; that byte is a held slot (an empty one xors to wanted, which is neither 0 nor
//   1), so a flagged slot always points at a real record, and the key comparison decides.
// - The tag takes bits 56 to 63 of the hash, the first group bits 0 to 31 and the second
//   bits 24 to 55, of which a table uses only the top ones (the high bits of each 32-bit
//   part, as many as it has groups): so the keys of one group still differ in their tags,
//   and a key's two groups are independent while there are fewer than 2^24 of them.
// - Nothing is ever removed, so a group that a key passed or spilled was full then and is
//   full now, and the counts never go down. The index is at most fifteen sixteenths full
//   (groupsFor), so not every group is full: some group has passed 0, which ends the loops of
//   lookUpIndex and placeFor.
// - After the groups come twelve filter bytes for each group. A key sets two bits (from
//   the hash's lowest six) in the filter byte of its hash (the high bits of its low word,
//   which its first group also takes), wherever the key lives. A clear bit proves a key
//   absent without reading a group.
// - A record's header is two bytes, the key's length and the text's, when the key is
//   below 0xFF bytes and the text below 0x80 (isTinyRecord: most entries); else the byte
//   0xFF, then two 16-bit lengths when the key is below 0xFFFF bytes and the text below
//   0x8000 (isShortRecord), else the mark 0xFFFF twice and two 32-bit lengths. The top bit
//   of the text length marks a text stored encoded, in each form. Offsets are 32 bits
//   because the arena is at most kArenaLimit bytes.
// - Tags are compared sixteen bytes at once with SSE2, else four at a time as little-endian
//   words: byte i of a word is its slot i. A free slot is one whose tag is 0.
// - A table with no index yet points at kNoKeys, one group of empty slots that no key
//   passed, so that a lookup needs no test of its own for it.
namespace i18nres {

using namespace detail;

namespace {

constexpr std::size_t kSlots = 12;  // in a group
constexpr std::size_t kLine = 64;   // bytes in a cache line, and in a group
// A large index or arena starts on a huge page (2 MiB), so that huge pages can cover all
// of it: a lookup of a large table then finds its pages in the TLB.
constexpr std::size_t kHugePage = std::size_t{1} << 21;
constexpr std::size_t kLargeBlock = 2 * kHugePage;
constexpr std::size_t kArenaLimit = std::numeric_limits<std::uint32_t>::max();
static_assert(kArenaLimit <= std::numeric_limits<std::uint32_t>::max(),
              "a slot keeps its record's offset in 32 bits");

// A record's lengths are 16 bits each, or this mark and 32 bits each.
constexpr std::uint16_t kLongRecord = 0xFFFF;
// The bytes of each form of header: two lengths of a byte; kLargerHeader and two of 16 bits;
// kLargerHeader, the mark twice and two of 32 bits.
constexpr std::size_t kTinyHeader = 2;
constexpr std::size_t kShortHeader = 1 + 2 * sizeof(std::uint16_t);
constexpr std::size_t kLongHeader = 1 + 2 * sizeof(std::uint16_t) + 2 * sizeof(std::uint32_t);
static_assert(kShortHeader == 5 && kLongHeader == 13, "recordAt reads the headers so");
constexpr std::size_t kFilterBytes = 12;  // for each group
// The top bit of a record's text length marks a text stored encoded; the rest is the length.
constexpr std::uint16_t kEncodedShort = 0x8000;
constexpr std::uint32_t kEncodedLong = 0x80000000u;
static_assert(kEncodedShort > 511 && kEncodedLong > kEncodedShort,
              "an encoded text (at most 511 bytes) fits a short record's length and its mark");

// The fewest groups that keep entries at most fifteen sixteenths of their slots (11.25 a
// group). Two at least, so that a key that finds its groups full has another to go on to.
std::size_t groupsFor(std::size_t entries) noexcept {
  return std::max<std::size_t>(2, (entries * 4 + 44) / 45);
}

// Whether a table of this many entries needs more than count groups.
bool overfull(std::size_t entries, std::size_t count) noexcept { return entries * 4 > count * 45; }
static_assert(kSlots * 15 * 4 == std::size_t{45} * 16,
              "45 entries for every four groups are fifteen sixteenths of their slots");

// The next group of an index of count groups, round its end.
[[gnu::always_inline]] inline std::size_t nextGroup(std::size_t g, std::size_t count) noexcept {
  return g + 1 == count ? 0 : g + 1;
}

// The first free slot of group g in an index, or npos when it is full.
std::size_t firstFreeSlot(const std::uint8_t* tags, std::size_t g) noexcept {
  const unsigned free = slotsMatching(tags, 0);
  return free == 0 ? std::string_view::npos
                   : g * kSlots + static_cast<std::size_t>(__builtin_ctz(free));
}

}  // namespace

const LanguageTable::Group LanguageTable::kNoKeys = {};
const std::uint8_t LanguageTable::kNoFilter[kFilterBytes] = {};

LanguageTable::LanguageTable(LanguageTable&& other) noexcept { *this = std::move(other); }

LanguageTable& LanguageTable::operator=(LanguageTable&& other) noexcept {
  if (this == &other) return *this;
  arena_ = std::move(other.arena_);
  used_ = std::exchange(other.used_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  indexBlock_ = std::move(other.indexBlock_);
  index_ = std::exchange(other.index_, &kNoKeys);
  filters_ = std::exchange(other.filters_, kNoFilter);
  groupCount_ = std::exchange(other.groupCount_, 1);
  size_ = std::exchange(other.size_, 0);
  keyed_ = std::exchange(other.keyed_, false);
  slots_ = std::move(other.slots_);
  slotMask_ = std::exchange(other.slotMask_, 0);
  route_ = std::exchange(other.route_, 0);
  finished_ = std::exchange(other.finished_, false);
  fittedIndex_ = std::exchange(other.fittedIndex_, false);
  textEncoding_ = std::move(other.textEncoding_);
  return *this;
}

bool LanguageTable::isTinyRecord(std::size_t keyLength, std::size_t textLength) noexcept {
  return keyLength < kLargerHeader && textLength < kEncodedTiny;
}

bool LanguageTable::isShortRecord(std::size_t keyLength, std::size_t textLength) noexcept {
  return keyLength < kLongRecord && textLength < kEncodedShort;
}

std::size_t LanguageTable::recordSize(std::size_t keyLength, std::size_t textLength) noexcept {
  const std::size_t header = isTinyRecord(keyLength, textLength)    ? kTinyHeader
                             : isShortRecord(keyLength, textLength) ? kShortHeader
                                                                    : kLongHeader;
  return header + keyLength + textLength;
}

char* LanguageTable::writeTinyHeader(char* record, std::size_t keyLength, std::size_t textLength,
                                     bool encoded) noexcept {
  record[0] = static_cast<char>(keyLength);
  record[1] = static_cast<char>(textLength | (encoded ? kEncodedTiny : 0));
  return record + kTinyHeader;
}

char* LanguageTable::writeShortHeader(char* record, std::size_t keyLength, std::size_t textLength,
                                      bool encoded) noexcept {
  record[0] = static_cast<char>(kLargerHeader);
  const std::uint16_t lengths[2] = {
      static_cast<std::uint16_t>(keyLength),
      static_cast<std::uint16_t>(textLength | (encoded ? kEncodedShort : 0))};
  std::memcpy(record + 1, lengths, sizeof lengths);
  return record + kShortHeader;
}

char* LanguageTable::writeLongHeader(char* record, std::size_t keyLength, std::size_t textLength,
                                     bool encoded) noexcept {
  record[0] = static_cast<char>(kLargerHeader);
  const std::uint16_t marks[2] = {kLongRecord, kLongRecord};
  const std::uint32_t lengths[2] = {
      static_cast<std::uint32_t>(keyLength),
      static_cast<std::uint32_t>(textLength | (encoded ? kEncodedLong : 0))};
  std::memcpy(record + 1, marks, sizeof marks);
  std::memcpy(record + 1 + sizeof marks, lengths, sizeof lengths);
  return record + kLongHeader;
}

char* LanguageTable::writeHeader(char* record, std::size_t keyLength, std::size_t textLength,
                                 bool encoded) noexcept {
  if (isTinyRecord(keyLength, textLength))
    return writeTinyHeader(record, keyLength, textLength, encoded);
  if (isShortRecord(keyLength, textLength))
    return writeShortHeader(record, keyLength, textLength, encoded);
  return writeLongHeader(record, keyLength, textLength, encoded);
}

LanguageTable::Group* LanguageTable::ownIndex() noexcept {
  assert(indexBlock_);
  // index_ is const for the lookups, which may also find kNoKeys there; once the table has
  // a block of its own, index_ points into it.
  return const_cast<Group*>(index_);
}

LanguageTable::Record LanguageTable::recordAt(const char* record) noexcept {
  const auto keyLength = static_cast<unsigned char>(record[0]);
  if (keyLength != kLargerHeader) {
    const auto textLength = static_cast<unsigned char>(record[1]);
    return Record{std::string_view(record + 2, keyLength),
                  std::string_view(record + 2 + keyLength, textLength & ~kEncodedTiny & 0xFF),
                  (textLength & kEncodedTiny) != 0};
  }
  ++record;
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

std::size_t LanguageTable::placeFor(Group* groups, std::size_t count, KeyHash hash) noexcept {
  const std::size_t first = firstGroup(hash, count), second = secondGroup(hash, count);
  if (const std::size_t slot = firstFreeSlot(groups[first].tags, first);
      slot != std::string_view::npos)
    return slot;
  if (groups[first].spilled != 0xFF) ++groups[first].spilled;
  if (const std::size_t slot = firstFreeSlot(groups[second].tags, second);
      slot != std::string_view::npos)
    return slot;
  // Both full: on from the first group to the next with room, marking each passed.
  for (std::size_t g = first;; g = nextGroup(g, count)) {
    if (const std::size_t slot = firstFreeSlot(groups[g].tags, g);
        g != first && slot != std::string_view::npos)
      return slot;
    if (groups[g].passed != 0xFF) ++groups[g].passed;
  }
}

// Fills a free slot with a record's hash tag and offset, and sets the key's filter bits.
void LanguageTable::fillSlot(Group* groups, std::size_t count, std::size_t slot, KeyHash hash,
                             std::size_t offset) noexcept {
  Group& group = groups[slot / kSlots];
  group.tags[slot % kSlots] = tagOf(hash);
  group.offsets[slot % kSlots] = static_cast<std::uint32_t>(offset);
  reinterpret_cast<std::uint8_t*>(groups + count)[filterByte(hash, count)] |= filterBits(hash);
}

bool LanguageTable::tooFar(std::size_t slot, KeyHash hash, std::size_t count) noexcept {
  const std::size_t first = firstGroup(hash, count), g = slot / kSlots;
  if (g == secondGroup(hash, count)) return false;
  return (g >= first ? g - first : g + count - first) > kMostProbedGroups;
}

bool LanguageTable::rehashIndex(std::size_t groupCount, bool fitted) {
  assert(groupCount >= 2 && !overfull(size_, groupCount));
  // The groups, their filter bytes, and room to align them on a line, or a huge page.
  const std::size_t indexBytes = groupCount * (sizeof(Group) + kFilterBytes);
  const std::size_t alignment = indexBytes >= kLargeBlock ? kHugePage : kLine;
  const std::size_t bytes = indexBytes + alignment;
  std::unique_ptr<char, Free> block;
  if (fitted) {
    // Every page of an index made to fit is touched, since the hashes spread the keys over
    // it: a large one starts where a large page does, so that large pages cover it.
    block.reset(static_cast<char*>(platform::allocateLargeBlock(bytes)));
    if (block) std::memset(block.get(), 0, bytes);
  } else {
    // Kept on small pages: an index reserved for every '#' line of a file may be far
    // larger than its entries need, and a huge page would back 2 MiB of it for each group
    // that one entry touches. On small pages its memory follows the entries, and the room
    // to align it is never touched; finish() moves an index that fits onto huge pages.
    block.reset(static_cast<char*>(std::calloc(bytes, 1)));
    if (block) platform::adviseSparseBlock(block.get(), bytes);
  }
  if (!block) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(block.get());
  auto* groups = reinterpret_cast<Group*>((at + alignment - 1) / alignment * alignment);
  bool crowded = false;
  forEachRecord([&](std::size_t offset, const Record& record) {
    const KeyHash hash = recordHash(record.key);
    const std::size_t slot = placeFor(groups, groupCount, hash);
    crowded |= tooFar(slot, hash, groupCount);
    fillSlot(groups, groupCount, slot, hash, offset);
  });
  indexBlock_ = std::move(block);
  index_ = groups;
  filters_ = reinterpret_cast<const std::uint8_t*>(groups + groupCount);
  groupCount_ = groupCount;
  fittedIndex_ = fitted;
  return crowded && !keyed_;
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
  slots_.reset();  // made by the other hash
  route();
  if (!indexBlock_) return;
  try {
    rehashIndex(groupCount_, fittedIndex_);
  } catch (...) {
    keyed_ = false;
    route();
    throw;
  }
}

bool LanguageTable::isNewKey(std::string_view key, KeyHash& hash) {
  if (!indexBlock_) rehashIndex(groupsFor(1), false);  // no record, so nothing crowds
  if (keyed_) hash = keyedHash(key);
  std::size_t compared = 0;
  const bool isNew = lookUpIndex<std::string_view>(key, hash, &compared).data() == nullptr;
  if (isNew && !keyed_ && compared > kMostCompared) [[unlikely]] {
    // Keys that share hashKey: from now on the table hashes by keyedHash.
    becomeKeyed();
    hash = keyedHash(key);
  }
  return isNew;
}

bool LanguageTable::add(std::string_view key, std::string_view text) {
  return addWith(key, [text] { return StoredText{text, false}; });
}

void LanguageTable::insert(KeyHash& hash, std::string_view key, StoredText stored) {
  const std::string_view text = stored.text();
  const std::size_t size = recordSize(key.size(), text.size());
  if (key.size() > kArenaLimit || text.size() >= kEncodedLong || size > kArenaLimit - used_) {
    throw std::length_error("language table full");
  }
  // Grow everything that can fail before anything changes.
  if (used_ + size > capacity_)
    growArena(std::max(used_ + size, std::min(capacity_ * 2, kArenaLimit)));
  if (overfull(size_ + 1, groupCount_)) {
    if (rehashIndex(groupsFor(2 * (size_ + 1)), false)) becomeKeyed();
    if (keyed_) hash = keyedHash(key);
  }
  // isNewKey made an index of the table's own.
  Group* groups = ownIndex();
  std::size_t slot = placeFor(groups, groupCount_, hash);
  if (!keyed_ && tooFar(slot, hash, groupCount_)) [[unlikely]] {
    // Keys crowd one place under hashKey: from now on the table hashes by keyedHash. The
    // groups that the key passed are marked, which only makes a miss look one group further.
    becomeKeyed();
    hash = keyedHash(key);
    groups = ownIndex();
    slot = placeFor(groups, groupCount_, hash);
  }

  char* const record = writeHeader(arena_.get() + used_, key.size(), text.size(), stored.encoded());
  if (!key.empty()) std::memcpy(record, key.data(), key.size());
  if (!text.empty()) std::memcpy(record + key.size(), text.data(), text.size());
  fillSlot(groups, groupCount_, slot, hash, used_);
  used_ += size;
  ++size_;
  finished_ = false;
  if (slots_) {
    slots_.reset();  // it does not hold the new key
    route();
  }
  assert(!overfull(size_, groupCount_));
}

// Reads a key's second group, and then, if keys went on past its first, the groups after
// its first up to the first that none passed.
template <typename Result>
[[gnu::noinline]] Result LanguageTable::lookUpSpilled(std::string_view key, KeyHash hash,
                                                      std::uint8_t tag,
                                                      std::size_t* compared) const noexcept {
  const Group* const groups = index_;
  const std::size_t count = groupCount_;
  const Group& second = groups[secondGroup(hash, count)];
  if (const Result held = matchIn<Result>(second, tag, key, compared); isFound(held)) return held;
  for (std::size_t g = firstGroup(hash, count); groups[g].passed != 0;) {
    g = nextGroup(g, count);
    if (const Result held = matchIn<Result>(groups[g], tag, key, compared); isFound(held))
      return held;
  }
  return {};
}

template std::string_view LanguageTable::lookUpSpilled<std::string_view>(
    std::string_view, KeyHash, std::uint8_t, std::size_t*) const noexcept;
template StoredText LanguageTable::lookUpSpilled<StoredText>(std::string_view, KeyHash,
                                                             std::uint8_t,
                                                             std::size_t*) const noexcept;

std::vector<std::string_view> LanguageTable::keys() const {
  std::vector<std::string_view> result;
  result.reserve(size_);
  forEachRecord([&result](std::size_t, const Record& record) { result.push_back(record.key); });
  std::sort(result.begin(), result.end());
  return result;
}

void LanguageTable::reserve(std::size_t entries, std::size_t recordBytes) {
  const std::size_t groups = groupsFor(size_ + entries);
  if (!indexBlock_ || groups > groupCount_) {
    if (rehashIndex(groups, false)) becomeKeyed();
    finished_ = false;
  }
  if (recordBytes <= kArenaLimit - used_ && used_ + recordBytes > capacity_) {
    if (!arena_ && recordBytes >= kLargeBlock) {
      // A file's first reservation: on a huge page, which realloc keeps as it shrinks the
      // block once the file is read.
      arena_.reset(static_cast<char*>(platform::allocateLargeBlock(recordBytes)));
      if (!arena_) throw std::bad_alloc();
      capacity_ = recordBytes;
    } else {
      growArena(used_ + recordBytes);
    }
    finished_ = false;
  }
}

void LanguageTable::reserveFor(std::size_t entryLines, std::size_t fileBytes) {
  // An entry line ('#', key, '=', text, LF) holds its key and text and at least two bytes
  // more, so its record takes at most its bytes, less two, and a short header; a long header
  // takes more only for a text of kEncodedShort bytes or more, or a key longer still.
  const std::size_t longRecords = fileBytes / kEncodedShort + 1;
  reserve(entryLines,
          fileBytes + (kShortHeader - 2) * entryLines + (kLongHeader - kShortHeader) * longRecords);
}

std::size_t LanguageTable::indexSlots(std::size_t most) noexcept {
  if (!finished_ || size_ == 0 || size_ > kMostSlotIndexed || slots_ != nullptr) return 0;
  std::size_t count = 16;
  while (count < 2 * size_) count *= 2;  // at most half full
  const std::size_t bytes = count * sizeof(std::uint64_t);
  if (bytes > most) return 0;
  std::unique_ptr<std::uint64_t, Free> slots(static_cast<std::uint64_t*>(std::calloc(count, 8)));
  if (!slots) return 0;
  forEachRecord([&](std::size_t offset, const Record& record) {
    const KeyHash hash = recordHash(record.key);
    std::size_t i = static_cast<std::size_t>(hash) & (count - 1);
    while (slots.get()[i] != 0) i = (i + 1) & (count - 1);
    slots.get()[i] = (hash >> 32) << 32 | (offset + 1);
  });
  slots_ = std::move(slots);
  slotMask_ = count - 1;
  route();
  return bytes;
}

void LanguageTable::finish() noexcept {
  if (finished_) return;
  finished_ = true;
  if (size_ == 0) {  // nothing to keep: the reservation goes back
    indexBlock_.reset();
    index_ = &kNoKeys;
    filters_ = kNoFilter;
    groupCount_ = 1;
    arena_.reset();
    used_ = capacity_ = 0;
    return;
  }
  // An index reserved for many more lines than held an entry is made anew to fit.
  const std::size_t fits = groupsFor(size_);
  if (groupCount_ > fits + fits / 8) {
    try {
      if (rehashIndex(fits, true)) becomeKeyed();
    } catch (const std::bad_alloc&) {
      // The larger index stays; it still works.
    }
  }
  // An index that the read reserved on small pages and that fits: onto huge pages, which
  // a lookup of a large table then finds in the TLB, now that its entries are known.
  if (!fittedIndex_ && groupCount_ <= fits + fits / 8) {
    platform::settleOnHugePages(ownIndex(), groupCount_ * (sizeof(Group) + kFilterBytes));
  }
  if (used_ == capacity_) return;
  // A smaller block: realloc gives the tail back, mostly without moving anything.
  if (void* shrunk = std::realloc(arena_.get(), used_)) {
    arena_.release();
    arena_.reset(static_cast<char*>(shrunk));
    capacity_ = used_;
  }
}

}  // namespace i18nres
