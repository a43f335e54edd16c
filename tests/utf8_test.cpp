#include "utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "support.hpp"

namespace i18nres {
namespace {

using test::hex;

TEST(DecodeUtf8, AcceptsOnlyWellFormedSequences) {
  struct Case {
    std::string bytes;
    std::optional<std::pair<char32_t, std::size_t>> decoded;
  } cases[] = {
      {"a", std::make_pair(U'a', 1)},
      {hex("E4 B8 AD"), std::make_pair(U'\u4E2D', 3)},
      {hex("F0 9F 98 80"), std::make_pair(U'\U0001F600', 4)},
      {hex("C0 80"), std::nullopt},     // overlong
      {hex("ED A0 80"), std::nullopt},  // surrogate
      {hex("E4 B8"), std::nullopt},     // truncated
      {hex("FF"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes, 0), c.decoded);
}

}  // namespace
}  // namespace i18nres
