// How keys and language names are hashed and compared: inline, since every lookup does
// both once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace i18nres {

namespace detail {
// The process's seed, from the system's randomness, once it is made; else 0. An atomic rather than
// a static with a guard: in a DLL built with winpthreads, each guard leaves state behind that an
// unload does not give back, and hosts load and unload the DLL as they like.
extern std::atomic<std::uint64_t> theSeed;
// Makes the seed at its first use; the first thread's seed stands.
std::uint64_t makeProcessSeed() noexcept;
}  // namespace detail

// The process's seed, never 0: inline, since every lookup hashes under it.
inline std::uint64_t processSeed() noexcept {
  const std::uint64_t seed = detail::theSeed.load(std::memory_order_relaxed);
  return seed != 0 ? seed : detail::makeProcessSeed();
}

// A key's hash: 64 bits on every machine, since a table takes three parts of it (two
// groups and a tag) that must not share bits.
using KeyHash = std::uint64_t;

// Hashes a key eight bytes at a time. Each word, xored with the seed, is multiplied on its
// own, so the multiplications overlap; only a rotation and an xor chain one word to the
// next. The seed goes into each product, not only into the start: with it only there, the
// words' products would add up to the same value for many keys whatever the seed. The end
// mixes the high bits of the products, which depend on every bit of their words, into the
// low ones: a table takes its low and middle bits for a key's two groups and its top byte
// for the tag.
[[gnu::always_inline]] inline KeyHash hashKey(std::string_view key, std::uint64_t seed) noexcept {
  constexpr std::uint64_t kWordFactor = 0x9E3779B97F4A7C15ull;
  const char* p = key.data();
  std::size_t left = key.size();
  std::uint64_t hash = 0xBF58476D1CE4E5B9ull * (left + 1) ^ seed;
  auto add = [&hash, seed](std::uint64_t word) {
    hash = ((hash << 23) | (hash >> 41)) ^ ((word ^ seed) * kWordFactor);
  };
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    add(word);
  }
  if (left > 0) {
    // The last bytes in one or two loads, never byte by byte: a word assembled in memory
    // from single bytes stalls the load that reads it back.
    std::uint64_t word;
    if (key.size() >= 8) {
      std::memcpy(&word, p + left - 8, 8);  // overlaps what was hashed; shift that out
      word >>= 8 * (8 - left);
    } else if (left >= 4) {
      std::uint32_t head, tail;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + left - 4, 4);
      word = static_cast<std::uint64_t>(head) << 32 | tail;
    } else {
      const auto* u = reinterpret_cast<const unsigned char*>(p);
      word = static_cast<std::uint64_t>(u[0]) << 16 | static_cast<std::uint64_t>(u[left / 2]) << 8 |
             u[left - 1];
    }
    add(word);
  }
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 29;
  return hash;
}

// The key hash under a given seed, out of line: for tests and benchmarks that fix the seed.
KeyHash hashWithSeed(std::string_view key, std::uint64_t seed) noexcept;

// SipHash-1-3 of key under the 128-bit key (k0, k1): a keyed hash with a published argument
// that, without the key, no one can make keys collide more often than chance.
std::uint64_t sipHash13(std::string_view key, std::uint64_t k0, std::uint64_t k1) noexcept;
// SipHash-2-4, the same function with more rounds: its published vectors check the code
// that both share.
std::uint64_t sipHash24(std::string_view key, std::uint64_t k0, std::uint64_t k1) noexcept;

// HalfSipHash-1-3 of key under the 64-bit key (k0, k1), 64 bits out: SipHash on 32-bit
// words, which its authors made for hash tables on 32-bit machines.
std::uint64_t halfSipHash13(std::string_view key, std::uint32_t k0, std::uint32_t k1) noexcept;
// The same with 32 bits out, as the Linux kernel's hsiphash on 32-bit machines: its
// vectors check the rounds, the padding and the length byte that both share.
std::uint32_t halfSipHash13Narrow(std::string_view key, std::uint32_t k0,
                                  std::uint32_t k1) noexcept;

// Whether keyedHash is HalfSipHash-1-3 rather than SipHash-1-3: on 32-bit machines, where
// each of SipHash's 64-bit additions and rotations takes two to five instructions and its
// state does not fit the registers, so that a keyed table's lookups cost 3.8 times those
// of random keys rather than 2.4 times.
inline constexpr bool kKeyedByHalfSipHash = sizeof(void*) == 4;

// SipHash-1-3 (HalfSipHash-1-3 where kKeyedByHalfSipHash) under a key made once per process
// from the system's randomness: what a table hashes by once hashKey has let keys crowd one
// place (see language_table.hpp).
KeyHash keyedHash(std::string_view key) noexcept;

// keyedHash as a hasher for the standard's unordered containers, whose std::hash has a
// fixed seed: for what tools keep of files that anyone may have written. It takes any
// string type that converts to a string_view.
struct KeyedHasher {
  std::size_t operator()(std::string_view key) const noexcept {
    return static_cast<std::size_t>(keyedHash(key));
  }
};

// Byte-wise equality a word at a time: keys are short, and a lookup compares each once.
[[gnu::always_inline]] inline bool sameBytes(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  const char* x = a.data();
  const char* y = b.data();
  if (n >= 8) {
    std::uint64_t u, v;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&u, x + i, 8);
      std::memcpy(&v, y + i, 8);
      if (u != v) return false;
    }
    // The last eight bytes, overlapping what was compared.
    std::memcpy(&u, x + n - 8, 8);
    std::memcpy(&v, y + n - 8, 8);
    return u == v;
  }
  if (n >= 4) {
    std::uint32_t u, v, s, t;
    std::memcpy(&u, x, 4);
    std::memcpy(&v, y, 4);
    std::memcpy(&s, x + n - 4, 4);
    std::memcpy(&t, y + n - 4, 4);
    return u == v && s == t;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

}  // namespace i18nres
