#include "console.hpp"

#include <gtest/gtest.h>

#include <string>

namespace i18nres::tool {
namespace {

// A console is written a complete character at a time: a flush that falls inside one
// keeps its first bytes for the next.
TEST(Console, WritesWholeUtf8CharactersOnly) {
  const struct {
    std::string bytes;
    std::size_t complete;
  } cases[] = {
      {"", 0},
      {"OK", 2},
      {"\xE7\xA1\xAE", 3},  // 确, whole
      {"a\xE7\xA1", 1},     // 确 without its last byte
      {"a\xE7", 1},         // its first byte alone
      {"\xC3\xA9", 2},      // é
      {"\xC3", 0},
      {"\xF0\x9F\x98\x80", 4},  // a character beyond U+FFFF
      {"x\xF0\x9F\x98", 1},
      {"\x80\x80\x80\x80\x80", 5},  // no character at all: written as it is
      {"\xE7\xA1\xAE\xE5\xAE\x9A\n", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(completeUtf8Length(c.bytes), c.complete) << c.bytes.size();
  }
}

}  // namespace
}  // namespace i18nres::tool
