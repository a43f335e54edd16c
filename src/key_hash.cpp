#include "key_hash.hpp"

#include <atomic>
#include <chrono>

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

// A seed that differs from run to run and cannot be guessed from outside the process:
// where the system put this library and the stack (address space layout randomisation),
// and the time.
std::uint64_t makeSeed() noexcept {
  static const char here = 0;
  const char local = 0;
  const auto clock = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const auto wall =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  return mix(mix(reinterpret_cast<std::uintptr_t>(&here) ^ clock) ^
             reinterpret_cast<std::uintptr_t>(&local) ^ mix(wall));
}

}  // namespace

std::atomic<std::uint64_t> detail::theSeed{0};

std::uint64_t detail::makeProcessSeed() noexcept {
  std::uint64_t seed = 0;
  std::uint64_t made = makeSeed() | 1;
  // The first thread's seed stands; another that made one at the same time takes it.
  return theSeed.compare_exchange_strong(seed, made, std::memory_order_relaxed) ? made : seed;
}

std::size_t hashWithSeed(std::string_view key, std::uint64_t seed) noexcept {
  return hashKey(key, seed);
}

}  // namespace i18nres
