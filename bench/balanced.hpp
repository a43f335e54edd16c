// A ratio of two runs of work that each leave the machine changed for the next (a load frees
// and takes memory, fills caches and evicts), measured so that neither always goes first.
#pragma once

#include <chrono>

namespace bench {

// Runs ours, floor, floor, ours and returns the time of both of ours over both of the
// floor's: whatever the first of a pair pays for what came before, or a drift across the
// four, reaches both alike.
template <typename Ours, typename Floor>
double balancedRatio(Ours&& ours, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  const auto timed = [](auto&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  const double first = timed(ours);
  const double floors = timed(floor) + timed(floor);
  return (first + timed(ours)) / floors;
}

}  // namespace bench
