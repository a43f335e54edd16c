// Reading and writing PO strings and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "key_hash.hpp"
#include "po.hpp"

namespace i18nres::tool {
namespace {

using namespace std::string_literals;

// Keys that share one std::hash<std::string> in libstdc++'s 64-bit _Hash_bytes, whatever
// its seed: flipping the top bit of one block's mixed word flips only the top bit of the
// state's product, and flipping the next block's cancels it. Each of the pairs of blocks is
// flipped or not. The blocks are printable before the flip, as a translator's keys are.
std::vector<std::string> keysSharingStdHash(int pairs) {
  constexpr std::uint64_t kMul = (0xC6A4A793ull << 32) + 0x5BD1E995ull;
  std::uint64_t inverse = kMul;  // Newton's iteration for the inverse of an odd number
  for (int i = 0; i < 5; ++i) inverse *= 2 - kMul * inverse;
  auto shiftMix = [](std::uint64_t v) { return v ^ (v >> 47); };
  auto mixed = [&](std::uint64_t w) { return shiftMix(w * kMul) * kMul; };
  auto unmixed = [&](std::uint64_t d) { return shiftMix(d * inverse) * inverse; };
  std::vector<std::string> keys;
  for (int n = 0; n < 1 << pairs; ++n) {
    std::string key;
    for (int block = 0; block < 2 * pairs; ++block) {
      std::uint64_t word = 0x4141414141414141ull + static_cast<std::uint64_t>(block);
      if ((n >> (block / 2) & 1) != 0) word = unmixed(mixed(word) ^ std::uint64_t{1} << 63);
      char bytes[8];
      std::memcpy(bytes, &word, 8);
      key.append(bytes, 8);
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

TEST(Po, MessagesMadeToShareStdHashDoNotShareTheToolsHash) {
  const std::vector<std::string> keys = keysSharingStdHash(10);
  std::set<std::size_t> standard, keyed;
  for (const std::string& key : keys) {
    standard.insert(std::hash<std::string>{}(key));
    keyed.insert(KeyedHasher{}(key));
  }
  if (sizeof(std::size_t) == 8) {
    EXPECT_EQ(standard.size(), 1u);  // the family works there
  }
  EXPECT_EQ(keyed.size(), keys.size());
  // And a file of such messages reads as any other.
  std::string po;
  for (const std::string& key : keys) {
    po += "msgctxt " + poString(key) + "\nmsgid \"a\"\nmsgstr \"b\"\n\n";
  }
  EXPECT_EQ(readPo(po).messages.size(), keys.size());
}

TEST(Po, StringsRoundTripThroughTheirEscapes) {
  const std::string texts[] = {"plain", "确定\r", "a \"quoted\" \\ back", "\t\x01\x7F", ""};
  for (const std::string& text : texts) {
    const PoFile file = readPo("msgctxt \"k\"\nmsgid \"k\"\nmsgstr " + poString(text) + "\n");
    ASSERT_EQ(file.messages.size(), 1u);
    EXPECT_EQ(file.messages[0].text, text);
  }
}

TEST(Po, ReadsWhatGettextsToolsWrite) {
  const std::string bytes =
      "# comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\n"
      "#: res/lang_en.properties:3\n"
      "msgctxt \"a\"\n"
      "msgid \"\"\n"
      "\"long \"\n"
      "\"id\"\n"
      "msgstr \"\"\n"
      "\"wrapped \"\n"
      "\"text\\101\\x42\"\n"
      "\n"
      "#, fuzzy, c-format\n"
      "msgctxt \"b\"\n"
      "msgid \"B\"\n"
      "msgstr \"fuzzy\"\n"
      "\n"
      "msgid \"no context\"\n"
      "msgid_plural \"no contexts\"\n"
      "msgstr[0] \"one\"\n"
      "msgstr[1] \"more\"\n"
      "\n"
      "#~ msgctxt \"c\"\n"
      "#~ msgid \"C\"\n"
      "#~ msgstr \"old\"\n";
  const PoFile file = readPo(bytes);
  ASSERT_EQ(file.messages.size(), 5u);
  EXPECT_EQ(file.charset(), "UTF-8");
  const PoMessage& a = file.messages[1];
  EXPECT_TRUE(a.hasContext);
  EXPECT_EQ(a.context, "a");
  EXPECT_EQ(a.id, "long id");
  EXPECT_EQ(a.text, "wrapped textAB");
  EXPECT_FALSE(a.fuzzy);
  EXPECT_TRUE(file.messages[2].fuzzy);
  EXPECT_TRUE(file.messages[3].plural);
  EXPECT_FALSE(file.messages[3].hasContext);
  EXPECT_TRUE(file.messages[4].obsolete);
  EXPECT_EQ(file.messages[4].text, "old");
}

TEST(Po, SaysWhereItIsNotPo) {
  for (const std::string& bytes :
       {"msgid \"a\nmsgstr \"\"\n"s, "msgid \"\\q\"\n"s, "\"orphan\"\n"s, "msgfoo \"x\"\n"s}) {
    EXPECT_THROW(readPo(bytes), PoError) << bytes;
  }
}

// What GNU refuses, and where: each is a message whose parts could be read two ways.
TEST(Po, RefusesWhatGnuRefusesAtItsLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t line;
  } cases[] = {
      {"msgstr twice", "msgctxt \"k\"\nmsgid \"K\"\nmsgstr \"a\"\nmsgstr \"b\"\n", 4},
      {"msgstr[0] without msgid_plural", "msgid \"K\"\nmsgstr[0] \"a\"\n", 2},
      {"msgctxt after msgid", "msgid \"K\"\nmsgctxt \"k\"\nmsgstr \"a\"\n", 2},
      {"no msgid", "msgctxt \"k\"\nmsgstr \"a\"\n", 2},
      {"no msgstr", "msgctxt \"k\"\nmsgid \"K\"\n\nmsgctxt \"j\"\nmsgid \"J\"\nmsgstr \"\"\n", 4},
      {"no msgstr at the end", "msgctxt \"k\"\nmsgid \"K\"\n", 1},
      {"#~ msgstr on a live message", "msgctxt \"k\"\nmsgid \"K\"\n#~ msgstr \"a\"\n", 3},
      {"the same msgctxt and msgid twice",
       "msgctxt \"k\"\nmsgid \"K\"\nmsgstr \"a\"\n\nmsgctxt \"k\"\nmsgid \"K\"\nmsgstr \"b\"\n", 5},
      {"a fuzzy flag between continuation strings",
       "msgctxt \"k\"\nmsgid \"K\"\nmsgstr \"a\"\n#, fuzzy\n\"b\"\n", 5},
      {"a comment inside a message", "msgctxt \"k\"\n# c\nmsgid \"K\"\nmsgstr \"a\"\n", 2},
  };
  for (const Case& c : cases) {
    try {
      readPo(c.bytes);
      ADD_FAILURE() << c.what << ": read";
    } catch (const PoError& error) {
      EXPECT_EQ(error.line, c.line) << c.what << ": " << error.what();
    }
  }
}

TEST(Po, ReadsTheGnuSyntaxThatIsRarelyWritten) {
  const PoFile file = readPo(
      "domain \"app\"\n"
      "msgctxt\n\"k\"\n"           // a keyword alone on its line, then its strings
      "msgid \"K\" # a comment\n"  // a comment after the string
      "msgstr\n\"te\"\n\"xt\"\n");
  ASSERT_EQ(file.messages.size(), 1u);
  EXPECT_EQ(file.messages[0].context, "k");
  EXPECT_EQ(file.messages[0].id, "K");
  EXPECT_EQ(file.messages[0].text, "text");
}

}  // namespace
}  // namespace i18nres::tool
