// Finding a byte in a word or a run of bytes, as the reader does for every line and a table
// for its tags. The library does it itself, since the C runtimes that a DLL runs on differ
// in how fast their memchr is (Wine's reads about 2 GB/s): sixteen bytes at a time with
// SSE2, else eight as one word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace i18nres {

// The top bit of each byte of word that is 0, for a word of 4 or 8 bytes: the lowest one
// flagged is always 0, and a byte 0x01 just above a 0 may be flagged too.
template <typename Word>
[[gnu::always_inline]] constexpr Word zeroBytes(Word word) noexcept {
  constexpr Word kLow = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
  return (word - kLow) & ~word & static_cast<Word>(kLow << 7);
}

// The first c at or after p and before end, or end when there is none, eight bytes at a
// time. Reads only the bytes from p to end.
[[gnu::always_inline]] inline const char* findByteByWords(const char* p, const char* end,
                                                          char c) noexcept {
  const std::uint64_t wanted = 0x0101010101010101ull * static_cast<unsigned char>(c);
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (const std::uint64_t found = zeroBytes(word ^ wanted); found != 0) {
      return p + __builtin_ctzll(found) / 8;
    }
  }
  for (; p != end; ++p) {
    if (*p == c) return p;
  }
  return end;
}

// The same, sixteen bytes at a time where there is SSE2.
[[gnu::always_inline]] inline const char* findByte(const char* p, const char* end,
                                                   char c) noexcept {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const __m128i wanted = _mm_set1_epi8(c);
    const auto matches = [wanted](const char* at) noexcept {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    };
    for (; end - p >= 16; p += 16) {
      if (const unsigned found = matches(p); found != 0) return p + __builtin_ctz(found);
    }
    if (p == end) return end;
    // The last sixteen bytes, of which those before p were read already.
    const char* const last = end - 16;
    const unsigned found = matches(last) >> (p - last);
    return found != 0 ? p + __builtin_ctz(found) : end;
  }
#endif
  return findByteByWords(p, end, c);
}

}  // namespace i18nres
