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

}  // namespace
}  // namespace i18nres::tool
