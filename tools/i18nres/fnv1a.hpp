// A digest that tells an edited file from the one it was: for what the tools wrote or read
// before, never against someone who chooses the bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace i18nres::tool {

// FNV-1a, 64 bits, taken a piece at a time: enough to tell an edited file from another.
class Fnv1a {
 public:
  void add(std::string_view bytes) noexcept {
    for (const char c : bytes) {
      value_ ^= static_cast<unsigned char>(c);
      value_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t value() const noexcept { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace i18nres::tool
