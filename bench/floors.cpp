/*
 * Builds minimal lookup tables and a minimal file loader to compare costs against. The three
 * lookup tables take the same entries and hash keys with floorHash, but differ in layout: inline
 * slots, records grouped by bucket, and such groups with their offsets split over two levels. Each
 * is filled by its constructor and only read by find, which returns views into the table's own
 * blocks, so a view must not outlive its table. Gb2312Table is filled once through iconv;
 * floorLoad then converts texts through it while putting each file into a LoadedTable.
 */
#include "floors.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "capi_floor.h"
#include "catalogue.hpp"
#include "iconv_call.hpp"
#include "platform/platform.hpp"

namespace bench {

// Odd, and different in each run.
const std::uint64_t kFloorSeed =
    static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;

namespace {

// The bucket of a hash among buckets, from the high bits of its low word.
std::size_t bucketOf(std::size_t hash, std::size_t buckets) noexcept {
  // Scales the 32-bit value to the range below buckets without a division: 0x80000000 among 1,000
  // buckets gives 500. The 64-bit product cannot overflow while buckets fits in 32 bits.
  return static_cast<std::size_t>((std::uint64_t{static_cast<std::uint32_t>(hash)} * buckets) >>
                                  32);
}

// Picks one of eight bits from the hash's lowest three, while bucketOf depends mainly on the high
// bits of the low word, so keys that share a bucket still tend to differ here. A hash ending in 5
// gives 0x20.
std::uint8_t filterBit(std::size_t hash) noexcept {
  return static_cast<std::uint8_t>(1u << (hash & 7));
}

// Never less than 16, and n itself when n is already a power of two: 32 stays 32, 33 gives 64.
// Callers rely on the power of two to use size - 1 as a mask.
std::size_t powerOfTwoAbove(std::size_t n) noexcept {
  std::size_t p = 16;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

void FreeBlock::operator()(void* block) const noexcept { std::free(block); }

Block largeBlock(std::size_t bytes) {
  void* block = i18nres::platform::allocateLargeBlock(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return Block(static_cast<char*>(block));
}

// Every slot is as wide as the largest entry needs, rounded up: a 22-byte key with a 30-byte text
// takes 54 bytes, so slots are 64. Lengths are kept in one byte each, so a key may have at most
// 254 bytes and a text 255.
FlatTable::FlatTable(const std::vector<Entry>& entries) {
  std::size_t most = 0;
  for (const Entry& e : entries) most = std::max(most, 2 + e.key.size() + e.text.size());
  slotBytes_ = powerOfTwoAbove(most);
  // At least twice as many slots as entries, so empty ones remain and the probing here and in find
  // comes to an end. 1,000 entries give 2,048 slots and a mask of 2,047.
  mask_ = powerOfTwoAbove(2 * entries.size()) - 1;
  slots_ = largeBlock((mask_ + 1) * slotBytes_);
  // A zero first byte marks a slot as empty, so the slots must be cleared before the first
  // insertion.
  std::memset(slots_.get(), 0, (mask_ + 1) * slotBytes_);
  for (const Entry& e : entries) {
    std::size_t i = floorHash(e.key) & mask_;
    while (slots_[i * slotBytes_] != 0) i = (i + 1) & mask_;
    char* slot = &slots_[i * slotBytes_];
    // Storing the length plus one keeps even an empty key's slot apart from an empty slot.
    slot[0] = static_cast<char>(e.key.size() + 1);
    slot[1] = static_cast<char>(e.text.size());
    std::memcpy(slot + 2, e.key.data(), e.key.size());
    std::memcpy(slot + 2 + e.key.size(), e.text.data(), e.text.size());
  }
}

std::string_view FlatTable::find(std::string_view key) const noexcept {
  for (std::size_t i = floorHash(key) & mask_;; i = (i + 1) & mask_) {
    const char* slot = &slots_[i * slotBytes_];
    const auto keyLength = static_cast<unsigned char>(slot[0]);
    // Insertion took the first empty slot on this same path and nothing is ever removed, so an
    // empty slot proves that the key is absent.
    if (keyLength == 0) return {};
    if (keyLength - 1u == key.size() && std::memcmp(slot + 2, key.data(), key.size()) == 0) {
      return std::string_view(slot + 2 + key.size(), static_cast<unsigned char>(slot[1]));
    }
  }
}

// Works in two passes: the first gathers the entries of each bucket and counts the bytes, the
// second writes the records bucket by bucket into one block of exactly that size. buckets_ is
// declared before the blocks, so it is set by the time their sizes are computed from it.
CompactTable::CompactTable(const std::vector<Entry>& entries)
    : buckets_(entries.size()),
      starts_(largeBlock((buckets_ + 1) * sizeof(std::uint32_t))),
      filters_(largeBlock(buckets_)) {
  std::vector<std::vector<const Entry*>> buckets(buckets_);
  std::memset(filters_.get(), 0, buckets_);
  std::size_t bytes = 0;
  for (const Entry& e : entries) {
    const std::size_t hash = floorHash(e.key);
    buckets[bucketOf(hash, buckets_)].push_back(&e);
    filters_[bucketOf(hash, buckets_)] |= static_cast<char>(filterBit(hash));
    bytes += 2 + e.key.size() + e.text.size();
  }
  records_ = largeBlock(bytes);
  auto* starts = reinterpret_cast<std::uint32_t*>(starts_.get());
  char* at = records_.get();
  for (std::size_t b = 0; b < buckets_; ++b) {
    // Offsets have 32 bits, so all records together must stay below 4 GiB.
    starts[b] = static_cast<std::uint32_t>(at - records_.get());
    for (const Entry* e : buckets[b]) {
      *at++ = static_cast<char>(e->key.size());
      *at++ = static_cast<char>(e->text.size());
      at = std::copy(e->key.begin(), e->key.end(), at);
      at = std::copy(e->text.begin(), e->text.end(), at);
    }
  }
  // The extra offset gives the last bucket an end, so find can read starts[b + 1] for every
  // bucket.
  starts[buckets_] = static_cast<std::uint32_t>(bytes);
  bytes_ = (buckets_ + 1) * sizeof(std::uint32_t) + buckets_ + bytes;
}

std::string_view CompactTable::find(std::string_view key) const noexcept {
  const std::size_t hash = floorHash(key);
  const std::size_t b = bucketOf(hash, buckets_);
  // A clear bit proves that no key in the bucket has this hash; a set bit may come from another
  // key, so the records still have to be compared.
  if ((static_cast<std::uint8_t>(filters_[b]) & filterBit(hash)) == 0) return {};
  const auto* starts = reinterpret_cast<const std::uint32_t*>(starts_.get());
  const char* record = records_.get() + starts[b];
  const char* const end = records_.get() + starts[b + 1];
  while (record != end) {
    const auto keyLength = static_cast<unsigned char>(record[0]);
    const auto textLength = static_cast<unsigned char>(record[1]);
    if (keyLength == key.size() && std::memcmp(record + 2, key.data(), key.size()) == 0) {
      return std::string_view(record + 2 + keyLength, textLength);
    }
    record += 2 + keyLength + textLength;
  }
  return {};
}

// Chooses the unit first, since it decides how far each bucket is padded, then sizes the blocks,
// and last writes the records and both levels of offsets.
FirstLevelTable::FirstLevelTable(const std::vector<Entry>& entries) : buckets_(entries.size()) {
  std::vector<std::vector<const Entry*>> buckets(buckets_);
  std::vector<std::uint8_t> filters(buckets_ + 1);
  for (const Entry& e : entries) {
    const std::size_t hash = floorHash(e.key);
    buckets[bucketOf(hash, buckets_)].push_back(&e);
    filters[bucketOf(hash, buckets_)] |= filterBit(hash);
  }
  const auto bytesOf = [&buckets](std::size_t b) {
    std::size_t bytes = 0;
    for (const Entry* e : buckets[b]) bytes += 2 + e->key.size() + e->text.size();
    return bytes;
  };
  // The smallest unit in which every group's buckets start within 255 units.
  for (;; ++unitShift_) {
    // A bucket's start has one byte, so with 4-byte units it reaches 255 * 4 = 1,020 bytes into
    // its group. Were a bucket to start at 1,504, that would be 376 units, and the next try with
    // 8-byte units makes it 188. The loop ends because, once a unit holds the largest bucket, no
    // start exceeds seven units.
    const std::size_t unit = std::size_t{1} << unitShift_;
    std::size_t most = 0;
    for (std::size_t g = 0; g * 8 < buckets_; ++g) {
      std::size_t at = 0;
      for (std::size_t b = g * 8; b < std::min(buckets_, g * 8 + 8); ++b) {
        most = std::max(most, at);
        // Rounds the bucket up to whole units, as the padding below does: 45 bytes in 4-byte units
        // become 48. Both must round alike, or the starts checked here would not be those written.
        at += (bytesOf(b) + unit - 1) / unit * unit;
      }
    }
    if (most / unit <= 255) break;
  }
  const std::size_t unit = std::size_t{1} << unitShift_;
  std::size_t total = 0;
  for (std::size_t b = 0; b < buckets_; ++b) total += (bytesOf(b) + unit - 1) / unit * unit;
  // find reads both length bytes before it tests the first, so when the last bucket ends in a
  // single padding byte it looks one byte further. The extra unit keeps that read inside the
  // block.
  records_ = largeBlock(total + unit);
  groupStarts_ = largeBlock((buckets_ / 8 + 2) * sizeof(std::uint32_t));
  bucketWords_ = largeBlock((buckets_ + 1) * sizeof(std::uint16_t));
  bytes_ = total + unit + (buckets_ / 8 + 2) * sizeof(std::uint32_t) +
           (buckets_ + 1) * sizeof(std::uint16_t);
  auto* groupStarts = reinterpret_cast<std::uint32_t*>(groupStarts_.get());
  auto* words = reinterpret_cast<std::uint16_t*>(bucketWords_.get());
  char* at = records_.get();
  for (std::size_t b = 0; b < buckets_; ++b) {
    if (b % 8 == 0) groupStarts[b / 8] = static_cast<std::uint32_t>(at - records_.get());
    const std::size_t inGroup = static_cast<std::size_t>(at - records_.get()) - groupStarts[b / 8];
    // The filter takes the low byte and the start in units the high byte. A filter of 0x20 and a
    // start 96 bytes into the group, with 4-byte units, give 24 units and the word 0x1820. The
    // shift loses nothing, because every bucket starts on a unit.
    words[b] = static_cast<std::uint16_t>(filters[b] | (inGroup >> unitShift_) << 8);
    for (const Entry* e : buckets[b]) {
      *at++ = static_cast<char>(e->key.size());
      *at++ = static_cast<char>(e->text.size());
      at = std::copy(e->key.begin(), e->key.end(), at);
      at = std::copy(e->text.begin(), e->text.end(), at);
    }
    while ((at - records_.get()) % unit != 0) *at++ = 0;
  }
  // Where the bucket after the last ends: the start of a group of its own.
  const std::size_t last = buckets_ / 8 + 1;
  // With 10 buckets this fills entry 2 alone; with 16 it fills entries 2 and 3. Either way the
  // entry that find reads for the end of the last bucket is set.
  for (std::size_t g = (buckets_ + 7) / 8; g <= last; ++g)
    groupStarts[g] = static_cast<std::uint32_t>(at - records_.get());
  words[buckets_] = 0;
}

std::string_view FirstLevelTable::find(std::string_view key) const noexcept {
  const std::size_t hash = floorHash(key);
  const std::size_t b = bucketOf(hash, buckets_);
  const auto* words = reinterpret_cast<const std::uint16_t*>(bucketWords_.get());
  const auto* groupStarts = reinterpret_cast<const std::uint32_t*>(groupStarts_.get());
  const std::uint16_t word = words[b];
  if ((word & filterBit(hash)) == 0) return {};
  const char* record =
      records_.get() + groupStarts[b / 8] + (static_cast<std::size_t>(word >> 8) << unitShift_);
  // The bucket ends where the next starts: in this group, or at the next group's start.
  const std::size_t next = b + 1;
  // With 10 buckets, bucket 3 ends at the start held in word 4, bucket 7 at groupStarts[1], and
  // bucket 9, the last of a partly filled group, at groupStarts[2].
  const char* const end = next % 8 != 0 && next < buckets_
                              ? records_.get() + groupStarts[b / 8] +
                                    (static_cast<std::size_t>(words[next] >> 8) << unitShift_)
                              : records_.get() + groupStarts[next / 8 + (next % 8 != 0)];
  while (record < end) {
    const auto keyLength = static_cast<unsigned char>(record[0]);
    const auto textLength = static_cast<unsigned char>(record[1]);
    if (keyLength == 0) break;  // the padding before the next bucket: no key is empty here
    if (keyLength == key.size() && std::memcmp(record + 2, key.data(), key.size()) == 0) {
      return std::string_view(record + 2 + keyLength, textLength);
    }
    record += 2 + keyLength + textLength;
  }
  return {};
}

// Converts one character at a time, so that a character iconv refuses affects its own entry alone.
// Surrogates are skipped because they are not characters.
Gb2312Table::Gb2312Table() : codes_(0x10000, 0) {
  const i18nres::IconvDescriptor cd("GB2312", "UTF-32LE");
  for (std::uint32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    char in[4];
    // Copies the number in the machine's byte order, which is what UTF-32LE expects on a
    // little-endian machine.
    std::memcpy(in, &c, 4);
    unsigned char out[4];
    const char* from = in;
    char* to = reinterpret_cast<char*>(out);
    std::size_t inLeft = 4, outLeft = 4;
    if (i18nres::convertBytes(cd.get(), &from, &inLeft, &to, &outLeft) != i18nres::kIconvFailed &&
        outLeft == 2) {
      // Two of the four output bytes left means that exactly two were written. U+6587, for one,
      // comes out as CE C4 and is stored as 0xCEC4.
      codes_[c] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    }
    i18nres::resetConversion(cd.get());
  }
}

// Never writes more than it reads: ASCII stays one byte, and sequences of two or three bytes
// become two. On a null return, out may already hold the start of the text.
char* Gb2312Table::convert(std::string_view text, char* out) const {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p != end) {
    if (*p < 0x80) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    std::uint32_t c;
    if ((*p & 0xE0) == 0xC0 && end - p >= 2) {
      c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else if ((*p & 0xF0) == 0xE0 && end - p >= 3) {
      // E6 96 87 gives 0x6000 + 0x580 + 0x07 = 0x6587. Three bytes reach 0xFFFF at most, so the
      // code is always a valid index into codes_.
      c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      p += 3;
    } else {
      // Sequences of four bytes, sequences cut off by the end of the text and stray continuation
      // bytes end here.
      return nullptr;
    }
    const std::uint16_t code = codes_[c];
    if (code == 0) return nullptr;
    *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  return out;
}

std::string Gb2312Table::convert(std::string_view text) const {
  std::string out(text.size(), '\0');
  const char* end = convert(text, out.data());
  if (end == nullptr) return std::string(text);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

namespace {

// A table as the load floor builds it: records in an arena, and an index of their
// offsets with a tag byte each, both sized once for the file.
struct LoadedTable {
  std::unique_ptr<char[]> arena;
  char* used;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint8_t> tags;  // 0: empty slot
  std::size_t entries = 0;

  // A record is at most its line less '#' and '=' plus a 4-byte header.
  LoadedTable(std::size_t lines, std::size_t bytes)
      : arena(new char[bytes + 2 * lines + 4]),
        used(arena.get()),
        offsets(powerOfTwoAbove(2 * lines)),
        tags(offsets.size()) {}

  // Finds the key or the first empty slot, and writes a record only in the second case, so the
  // first text of a key stays and a repeated key costs no conversion. The index is at most half
  // full, as the constructor sized it for twice the lines, so probing ends.
  void add(std::string_view key, std::string_view text, const Gb2312Table& table) {
    const std::size_t hash = floorHash(key);
    const std::size_t mask = offsets.size() - 1;
    // The tag is the top seven bits of the hash, while the slot comes from the low bits. The set
    // high bit keeps a tag from being 0, the mark of an empty slot: top bits 0x12 give 0x92.
    const auto tag = static_cast<std::uint8_t>(0x80 | (hash >> (8 * sizeof hash - 7)));
    std::size_t i = hash & mask;
    for (; tags[i] != 0; i = (i + 1) & mask) {
      if (tags[i] != tag) continue;
      const char* record = arena.get() + offsets[i];
      std::uint16_t keyLength;
      // Records follow each other without alignment, so their 16-bit lengths are copied rather
      // than read through a pointer.
      std::memcpy(&keyLength, record, 2);
      if (keyLength == key.size() && std::memcmp(record + 4, key.data(), key.size()) == 0) return;
    }
    char* record = used;
    const auto keyLength = static_cast<std::uint16_t>(key.size());
    std::memcpy(record, &keyLength, 2);
    std::memcpy(record + 4, key.data(), key.size());
    char* const textAt = record + 4 + key.size();
    char* end = table.convert(text, textAt);
    // Starts again at textAt, overwriting what a failed conversion left there. The original text
    // fits, since the arena was sized for unconverted lines.
    if (end == nullptr) end = std::copy(text.begin(), text.end(), textAt);
    const auto textLength = static_cast<std::uint16_t>(end - textAt);
    std::memcpy(record + 2, &textLength, 2);
    tags[i] = tag;
    offsets[i] = static_cast<std::uint32_t>(record - arena.get());
    // Moves past the converted bytes only, so the next record closes up behind a text that shrank.
    used = end;
    ++entries;
  }
};

}  // namespace

std::size_t floorLoad(const std::vector<std::string>& files, const Gb2312Table& table) {
  std::vector<LoadedTable> tables;
  // Reserving for every file keeps the tables from being moved as later ones are added.
  tables.reserve(files.size());
  std::size_t entries = 0;
  for (const std::string& path : files) {
#ifdef O_BINARY
    const int fd = open(path.c_str(), O_RDONLY | O_BINARY);  // no CR-LF translation on Windows
#else
    const int fd = open(path.c_str(), O_RDONLY);
#endif
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) continue;
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t held = 0;
    // read may return less than asked for, so it is repeated until the file is complete, ends
    // early or fails; only the bytes held are parsed.
    for (ssize_t got; held < size && (got = read(fd, bytes.get() + held, size - held)) > 0;) {
      held += static_cast<std::size_t>(got);
    }
    close(fd);
    const auto lines = static_cast<std::size_t>(std::count(bytes.get(), bytes.get() + held, '\n'));
    // One more than the line feeds, for a last line that has none.
    LoadedTable& loaded = tables.emplace_back(lines + 1, held);
    std::string_view rest(bytes.get(), held);
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      const std::string_view line = rest.substr(0, lf);
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
      if (line.empty() || line[0] != '#') continue;
      // The first '=' ends the key and later ones belong to the text: "#a=b=c" gives key "a" and
      // text "b=c".
      const std::size_t equals = line.find('=', 1);
      if (equals == std::string_view::npos) continue;
      loaded.add(line.substr(1, equals - 1), line.substr(equals + 1), table);
    }
    entries += loaded.entries;
  }
  return entries;
}

// Passes pointers into entries, not copies: keys as C strings, and texts with their sizes. The
// three arrays run in parallel and end with this call, while the strings belong to the caller.
void addToCapiFloor(const std::string& language, const std::vector<Entry>& entries) {
  std::vector<const char*> keys, texts;
  std::vector<std::size_t> sizes;
  for (const Entry& e : entries) {
    keys.push_back(e.key.c_str());
    texts.push_back(e.text.data());
    sizes.push_back(e.text.size());
  }
  capiFloorAdd(language.c_str(), keys.data(), texts.data(), sizes.data(), keys.size());
}

}  // namespace bench
