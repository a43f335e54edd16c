// The floors that the benchmark measures the library against: the least a lookup or a
// load of the same catalogue can cost, built here from the same texts, in the same
// process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "key_hash.hpp"

namespace bench {

// A block that std::free releases, made as the library makes its own large blocks (on a
// 2 MiB boundary and advised for transparent huge pages when it is large).
struct FreeBlock {
  void operator()(void* block) const noexcept;
};
using Block = std::unique_ptr<char[], FreeBlock>;
Block largeBlock(std::size_t bytes);

// A key and its text as the library stores it (GB2312).
struct Entry {
  std::string key;
  std::string text;
};

// The floors' seed: made at run time, as the library's is, so that no compiler folds it
// into the hash (on a 32-bit machine a constant seed frees registers that the library's
// hash must spend on it).
extern const std::uint64_t kFloorSeed;

// The key hash of the floors: the library's own, inlined as the library inlines it, so that
// only the layout differs.
[[gnu::always_inline]] inline std::uint64_t floorHash(std::string_view key) noexcept {
  return i18nres::hashKey(key, kFloorSeed);
}

// Open addressing with each slot holding its key and text inline, at most half full: a
// hit reads one slot, which is one cache miss.
class FlatTable {
 public:
  explicit FlatTable(const std::vector<Entry>& entries);
  // The text of key, or a view with a null data().
  std::string_view find(std::string_view key) const noexcept;
  // The bytes its blocks take.
  std::size_t bytes() const noexcept { return (mask_ + 1) * slotBytes_; }

 private:
  Block slots_;  // per slot: key length + 1 (0: empty), text length, key, text
  std::size_t slotBytes_ = 0;
  std::size_t mask_ = 0;
};

// Records sorted by bucket, as many buckets as entries, a 4-byte offset where each bucket
// starts and one filter byte per bucket: a miss mostly reads its filter byte alone.
class CompactTable {
 public:
  explicit CompactTable(const std::vector<Entry>& entries);
  std::string_view find(std::string_view key) const noexcept;
  std::size_t bytes() const noexcept { return bytes_; }

 private:
  std::size_t buckets_;
  Block starts_;   // buckets_ + 1 offsets of 32 bits
  Block filters_;  // buckets_ bytes
  Block records_;  // per record: key length, text length (a byte each), key, text
  std::size_t bytes_ = 0;
};

// The compact layout with a first level that stays in cache in front of it: one 4-byte
// offset for every eight buckets (half a byte an entry: 0.5 MB for 1,000,000 keys), and for
// each bucket two bytes, its filter and where it starts past its group's offset, in units
// of a few bytes (each bucket's records start on a unit). A hit reads its bucket's two
// bytes and its group's offset, both from small arrays, then its record.
class FirstLevelTable {
 public:
  explicit FirstLevelTable(const std::vector<Entry>& entries);
  std::string_view find(std::string_view key) const noexcept;
  std::size_t bytes() const noexcept { return bytes_; }

 private:
  std::size_t buckets_;
  unsigned unitShift_ = 2;  // a unit is 1 << unitShift_ bytes
  Block groupStarts_;       // buckets_ / 8 + 2 offsets of 32 bits
  Block bucketWords_;       // buckets_ + 1 words of 16 bits: filter, then start in units
  Block records_;           // per record: key length, text length (a byte each), key, text
  std::size_t bytes_ = 0;
};

// The UTF-8 to GB2312 table of every character below U+10000 that GB2312 holds, as
// iconv gives it; 0 for a character it lacks.
class Gb2312Table {
 public:
  Gb2312Table();
  // Writes text converted to out, which has room for text.size() bytes (no character
  // grows); returns where it ends, or null when a character has no GB2312 form.
  char* convert(std::string_view text, char* out) const;
  // The same into a string; the text as it is when it does not convert.
  std::string convert(std::string_view text) const;

 private:
  std::vector<std::uint16_t> codes_;  // by code point: the two bytes, first in the high byte
};

// One pass over each file: read it whole, split its lines, hash each key, put it into a
// table sized for the file's lines (the first of a key wins), and convert its text
// through the table. Returns the entries kept; the tables live until the call returns.
std::size_t floorLoad(const std::vector<std::string>& files, const Gb2312Table& table);

// Gives the C API floor (capi_floor.h) a language's entries, as the library holds them.
void addToCapiFloor(const std::string& language, const std::vector<Entry>& entries);

}  // namespace bench
