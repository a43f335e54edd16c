#include "key_hash.hpp"

#include <chrono>

#include "platform/platform.hpp"

namespace i18nres {

namespace {

// Mixes the bits of x into every bit of the result (splitmix64's finaliser).
constexpr std::uint64_t mix(std::uint64_t x) noexcept {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Secrets for a system that gives no randomness: where the system put this library and
// the stack (address space layout randomisation), and the time, spread over three words.
void fallbackSecrets(std::uint64_t out[3]) noexcept {
  static const char here = 0;
  const char local = 0;
  const auto clock =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto wall =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::uint64_t state = mix(mix(reinterpret_cast<std::uintptr_t>(&here) ^ clock) ^
                            reinterpret_cast<std::uintptr_t>(&local) ^ mix(wall));
  for (int i = 0; i < 3; ++i) out[i] = state = mix(state + 0x9E3779B97F4A7C15ull);
}

// The keyed hash's key, written once before theState becomes kReady.
std::uint64_t theKey[2];
// 0: no secrets yet; 1: a thread is making them; kReady: made.
constexpr int kReady = 2;
std::atomic<int> theState{0};

// Makes the secrets once, from the system's randomness; every thread that asks waits for
// them, so that all hash under the same ones.
void makeSecrets() noexcept {
  int state = 0;
  if (theState.compare_exchange_strong(state, 1, std::memory_order_acq_rel)) {
    std::uint64_t secrets[3];
    if (!platform::fillRandom(secrets, sizeof secrets)) fallbackSecrets(secrets);
    theKey[0] = secrets[1];
    theKey[1] = secrets[2];
    detail::theSeed.store(secrets[0] | 1, std::memory_order_relaxed);
    theState.store(kReady, std::memory_order_release);
    return;
  }
  while (theState.load(std::memory_order_acquire) != kReady) {
    // Another thread is reading the system's randomness: a few microseconds, once.
  }
}

[[gnu::always_inline]] inline std::uint64_t rotate(std::uint64_t x, int bits) noexcept {
  return (x << bits) | (x >> (64 - bits));
}

// One SipRound over the state.
[[gnu::always_inline]] inline void sipRound(std::uint64_t v[4]) noexcept {
  v[0] += v[1];
  v[1] = rotate(v[1], 13) ^ v[0];
  v[0] = rotate(v[0], 32);
  v[2] += v[3];
  v[3] = rotate(v[3], 16) ^ v[2];
  v[0] += v[3];
  v[3] = rotate(v[3], 21) ^ v[0];
  v[2] += v[1];
  v[1] = rotate(v[1], 17) ^ v[2];
  v[2] = rotate(v[2], 32);
}

[[gnu::always_inline]] inline std::uint32_t rotate32(std::uint32_t x, int bits) noexcept {
  return (x << bits) | (x >> (32 - bits));
}

// One round of HalfSipHash, SipHash's form on 32-bit words.
[[gnu::always_inline]] inline void halfSipRound(std::uint32_t v[4]) noexcept {
  v[0] += v[1];
  v[1] = rotate32(v[1], 5) ^ v[0];
  v[0] = rotate32(v[0], 16);
  v[2] += v[3];
  v[3] = rotate32(v[3], 8) ^ v[2];
  v[0] += v[3];
  v[3] = rotate32(v[3], 7) ^ v[0];
  v[2] += v[1];
  v[1] = rotate32(v[1], 13) ^ v[2];
  v[2] = rotate32(v[2], 16);
}

// HalfSipHash-1-3 of key under (k0, k1), with 32 or 64 bits out: the two differ from the
// first round on, as their authors made them.
template <bool kWide>
std::uint64_t halfSipHash13(std::string_view key, std::uint32_t k0, std::uint32_t k1) noexcept {
  std::uint32_t v[4] = {k0, k1, k0 ^ 0x6C796765u, k1 ^ 0x74656462u};
  if (kWide) v[1] ^= 0xEE;
  const auto* p = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t size = key.size();
  const std::size_t whole = size & ~std::size_t{3};
  auto compress = [&v](std::uint32_t m) {
    v[3] ^= m;
    halfSipRound(v);
    v[0] ^= m;
  };
  for (std::size_t i = 0; i < whole; i += 4) {
    std::uint32_t m;
    std::memcpy(&m, p + i, 4);  // little-endian, as every machine this library is built for
    compress(m);
  }
  std::uint32_t last = static_cast<std::uint32_t>(size & 0xFF) << 24;
  for (std::size_t i = whole; i < size; ++i) last |= std::uint32_t{p[i]} << (8 * (i - whole));
  compress(last);
  v[2] ^= kWide ? 0xEE : 0xFF;
  for (int i = 0; i < 3; ++i) halfSipRound(v);
  const std::uint32_t low = v[1] ^ v[3];
  if (!kWide) return low;
  v[1] ^= 0xDD;
  for (int i = 0; i < 3; ++i) halfSipRound(v);
  return static_cast<std::uint64_t>(v[1] ^ v[3]) << 32 | low;
}

}  // namespace

std::atomic<std::uint64_t> detail::theSeed{0};

std::uint64_t detail::makeProcessSeed() noexcept {
  makeSecrets();
  return theSeed.load(std::memory_order_relaxed);
}

KeyHash hashWithSeed(std::string_view key, std::uint64_t seed) noexcept {
  return hashKey(key, seed);
}

template <int kCompression, int kFinalisation>
std::uint64_t sipHash(std::string_view key, std::uint64_t k0, std::uint64_t k1) noexcept {
  std::uint64_t v[4] = {k0 ^ 0x736F6D6570736575ull, k1 ^ 0x646F72616E646F6Dull,
                        k0 ^ 0x6C7967656E657261ull, k1 ^ 0x7465646279746573ull};
  const auto* p = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t size = key.size();
  const std::size_t whole = size & ~std::size_t{7};
  auto compress = [&v](std::uint64_t m) {
    v[3] ^= m;
    for (int i = 0; i < kCompression; ++i) sipRound(v);
    v[0] ^= m;
  };
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m;
    std::memcpy(&m, p + i, 8);  // little-endian, as every machine this library is built for
    compress(m);
  }
  std::uint64_t last = static_cast<std::uint64_t>(size & 0xFF) << 56;
  for (std::size_t i = whole; i < size; ++i) last |= std::uint64_t{p[i]} << (8 * (i - whole));
  compress(last);
  v[2] ^= 0xFF;
  for (int i = 0; i < kFinalisation; ++i) sipRound(v);
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

std::uint64_t sipHash13(std::string_view key, std::uint64_t k0, std::uint64_t k1) noexcept {
  return sipHash<1, 3>(key, k0, k1);
}

std::uint64_t sipHash24(std::string_view key, std::uint64_t k0, std::uint64_t k1) noexcept {
  return sipHash<2, 4>(key, k0, k1);
}

std::uint64_t halfSipHash13(std::string_view key, std::uint32_t k0, std::uint32_t k1) noexcept {
  return halfSipHash13<true>(key, k0, k1);
}

std::uint32_t halfSipHash13Narrow(std::string_view key, std::uint32_t k0,
                                  std::uint32_t k1) noexcept {
  return static_cast<std::uint32_t>(halfSipHash13<false>(key, k0, k1));
}

KeyHash keyedHash(std::string_view key) noexcept {
  if (theState.load(std::memory_order_acquire) != kReady) makeSecrets();
  if constexpr (kKeyedByHalfSipHash) {
    return halfSipHash13(key, static_cast<std::uint32_t>(theKey[0]),
                         static_cast<std::uint32_t>(theKey[0] >> 32));
  } else {
    return sipHash13(key, theKey[0], theKey[1]);
  }
}

}  // namespace i18nres
