// Reading and writing PO strings and messages.
#include <gtest/gtest.h>

#include <string>

#include "po.hpp"

namespace i18nres::tool {
namespace {

using namespace std::string_literals;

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
