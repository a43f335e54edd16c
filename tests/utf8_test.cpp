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

namespace i18nres {
namespace {

// toUtf16 reads runs of eight ASCII bytes at once: it gives what the walker that takes one
// sequence at a time gives, wherever a run ends, in the middle of a text or at its end.
TEST(ToUtf16, GivesWhatTheSequenceWalkerGivesWhereverARunOfAsciiEnds) {
  const std::string pieces[] = {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xFF",
                                "\xE4\xB8",     "\xC3\xA9",         "\xED\xA0\x80"};
  for (std::size_t before = 0; before <= 17; ++before) {
    for (const std::string& piece : pieces) {
      for (std::size_t after = 0; after <= 9; after += 3) {
        const std::string text = std::string(before, 'a') + piece + std::string(after, 'b');
        std::u16string expected;
        forEachUtf16Unit(text, [&expected](char16_t unit) { expected += unit; });
        std::u16string got(text.size() + 1, u'\0');
        got.resize(toUtf16(text, &got[0]));
        EXPECT_EQ(got, expected) << before << " " << after;
        EXPECT_EQ(utf16Length(text), expected.size());
      }
    }
  }
}

}  // namespace
}  // namespace i18nres
