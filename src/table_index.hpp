// The bits of a LanguageTable's index that its inline lookup reads: the filter bits and
// tag of a key's hash, the tag comparison of a group, and the marks of a record's header.
// The invariants they keep are stated at the top of language_table.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "find_byte.hpp"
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

// Never 0 (empty) nor 1, so that zeroBytes never flags an empty slot as a match, and the
// free slots are exactly those whose tag is 0.
[[gnu::always_inline]] inline std::uint8_t tagOf(KeyHash hash) noexcept {
  const auto top = static_cast<std::uint8_t>(hash >> 56);
  return static_cast<std::uint8_t>(top < 2 ? top + 2 : top);
}

// A tiny record's first byte is its key's length; this one marks a larger header.
constexpr unsigned char kLargerHeader = 0xFF;
// The top bit of a tiny record's text length marks a text stored encoded.
constexpr unsigned char kEncodedTiny = 0x80;

// The slots of group whose tags are tag, a bit each (bit i for slot i); tag 0 gives the
// free slots. With SSE2 it is exact: one 16-byte compare reads the twelve tags and the four
// bytes after them, which the mask drops. Else four tags are compared at once as one 32-bit
// word (byte i of the word is tag i, as on every little-endian machine this library is
// built for), which may also flag a held slot just above a match (see zeroBytes), whose key
// then differs; for tag 0 it is exact, since no held tag is 0 or 1.
[[gnu::always_inline]] inline unsigned slotsMatching(const std::uint8_t* tags,
                                                     std::uint8_t tag) noexcept {
#if defined(__SSE2__)
  const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
  // The tag in every byte, made in a register: _mm_set1_epi8 goes through memory on SSE2.
  const __m128i wanted =
      _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(tag * 0x01010101u)), 0);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(line, wanted))) & 0xFFFu;
#else
  // The flag of byte i (its top bit) becomes bit i: the multiplier's bits 28 - 7i move it
  // to bit 28 + i, and no two of its products share a bit. 32-bit words and products, since
  // a 64-bit product takes three multiplications on a 32-bit machine.
  const std::uint32_t wanted = 0x01010101u * tag;
  unsigned mask = 0;
  for (unsigned w = 0; w < 3; ++w) {
    std::uint32_t word;
    std::memcpy(&word, tags + 4 * w, sizeof word);
    mask |= ((zeroBytes(word ^ wanted) >> 7) * 0x10204080u) >> 28 << (4 * w);
  }
  return mask;
#endif
}

}  // namespace i18nres::detail
