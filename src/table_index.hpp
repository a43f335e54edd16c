// The bits of a LanguageTable's index that its inline lookup reads: the filter bits and
// tag of a key's hash, the tag comparison of a group, and the marks of a record's header.
// The invariants they keep are stated at the top of language_table.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "key_hash.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace i18nres::detail {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a group's tags are read as words whose lowest byte is the lowest slot");

// The two bits that a key of this hash sets in its filter byte, from its lowest six bits:
// bit (hash & 7) and bit (hash >> 3 & 7), read from a table, since a lookup starts here.
constexpr std::array<std::uint8_t, 64> kFilterBits = [] {
  std::array<std::uint8_t, 64> bits{};
  for (unsigned low = 0; low < 64; ++low) {
    bits[low] = static_cast<std::uint8_t>(1u << (low & 7) | 1u << (low >> 3));
  }
  return bits;
}();
[[gnu::always_inline]] inline std::uint8_t filterBits(KeyHash hash) noexcept {
  return kFilterBits[hash & 63];
}

// Never 0 (empty) nor 1, so that zeroBytes never flags an empty slot as a match.
[[gnu::always_inline]] inline std::uint8_t tagOf(KeyHash hash) noexcept {
  const auto top = static_cast<std::uint8_t>(hash >> 56);
  return static_cast<std::uint8_t>(top < 2 ? top + 2 : top);
}

// A tiny record's first byte is its key's length; this one marks a larger header.
constexpr unsigned char kLargerHeader = 0xFF;
// The top bit of a tiny record's text length marks a text stored encoded.
constexpr unsigned char kEncodedTiny = 0x80;

// Eight tags are compared at once as one word (byte i of the word is tag i, as on every
// little-endian machine this library is built for): a group's twelve are two words. In the
// second, the top four bytes (the two counts and the unused ones) are set to 0xFF after any
// xor, so that they are never flagged.
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kNotTags = 0xFFFFFFFF00000000ull;

// The high bit of each zero byte of word (and maybe of a byte above one).
[[gnu::always_inline]] inline std::uint64_t zeroBytes(std::uint64_t word) noexcept {
  return (word - kLowBits) & ~word & kHighBits;
}

// The tags of a group as two words, or the slots flagged in each.
struct TagWords {
  std::uint64_t low, high;
};
[[gnu::always_inline]] inline TagWords tagWords(const std::uint8_t* tags) noexcept {
  TagWords words;
  std::memcpy(&words.low, tags, 8);
  std::memcpy(&words.high, tags + 8, 8);
  return words;
}

// The slots of a group whose tags are those of wanted (a tag in each byte; 0 for the free
// slots).
[[gnu::always_inline]] inline TagWords slotsTagged(const TagWords& tags,
                                                   std::uint64_t wanted) noexcept {
  return {zeroBytes(tags.low ^ wanted), zeroBytes((tags.high ^ wanted) | kNotTags)};
}

// The slots of group whose tags are tag, a bit each (bit i for slot i). With SSE2 it is
// exact; else it may also flag a held slot just above a match (see zeroBytes), whose key
// then differs. One 16-byte compare reads the twelve tags and the four bytes after them,
// which the mask drops.
[[gnu::always_inline]] inline unsigned slotsMatching(const std::uint8_t* tags,
                                                     std::uint8_t tag) noexcept {
#if defined(__SSE2__)
  const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
  // The tag in every byte, made in a register: _mm_set1_epi8 goes through memory on SSE2.
  const __m128i wanted =
      _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(tag * 0x01010101u)), 0);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(line, wanted))) & 0xFFFu;
#else
  if constexpr (sizeof(void*) == 8) {
    // The flag of byte i (its top bit) becomes bit i: the multiplier's byte 7 - i moves it
    // to bit 56 + i, and no two of its products share a bit.
    const auto gather = [](std::uint64_t flags) noexcept {
      return static_cast<unsigned>(((flags >> 7) * 0x0102040810204080ull) >> 56);
    };
    const TagWords flagged = slotsTagged(tagWords(tags), kLowBits * tag);
    return gather(flagged.low) | gather(flagged.high) << 8;
  } else {
    // On a 32-bit machine, four tags a word, whose flags the multiplier's bits 28 - 7i move
    // to bits 28 + i: 64-bit products there take three multiplications each.
    const std::uint32_t wanted = 0x01010101u * tag;
    unsigned mask = 0;
    for (unsigned w = 0; w < 3; ++w) {
      std::uint32_t word;
      std::memcpy(&word, tags + 4 * w, sizeof word);
      const std::uint32_t x = word ^ wanted;
      const std::uint32_t flags = (x - 0x01010101u) & ~x & 0x80808080u;
      mask |= ((flags >> 7) * 0x10204080u) >> 28 << (4 * w);
    }
    return mask;
  }
#endif
}

}  // namespace i18nres::detail
