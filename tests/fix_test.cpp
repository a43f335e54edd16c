// What i18nres fix changes in a file, through the tools' own code.
#include <gtest/gtest.h>

#include <string>

#include "fix.hpp"
#include "resources.hpp"
#include "support.hpp"

namespace i18nres::tool {
namespace {

using namespace std::string_literals;
using test::TempDir;

// The bytes fix makes of one file, and how many changes it reports.
std::pair<std::string, std::size_t> fixed(const std::string& bytes) {
  TempDir dir;
  dir.write("lang_zh.properties", bytes);
  const std::vector<FileFix> fixes = planFixes(placeDirectory(dir.str()));
  // A file with nothing to report has no plan at all, so its bytes stand for the result.
  if (fixes.empty()) return {bytes, 0};
  return {fixes.front().fixed, fixes.front().changes.size()};
}

TEST(Fix, SaysWhyItKeepsAMarkThatHidesADuplicate) {
  TempDir dir;
  dir.write("lang_zh.properties", "\xEF\xBB\xBF#a=old\n#b=1\n#a=new\r\n");
  const std::vector<FileFix> fixes = planFixes(placeDirectory(dir.str()));
  ASSERT_EQ(fixes.size(), 1u);
  ASSERT_EQ(fixes[0].kept.size(), 1u);
  EXPECT_NE(fixes[0].kept[0].second.find("the host gets the text of line 3"), std::string::npos)
      << fixes[0].kept[0].second;
  EXPECT_EQ(fixes[0].fixed, "\xEF\xBB\xBF#a=old\n#b=1\n#a=new\n");  // the CR still goes
}

// Changes are counted by text, not by byte or line. In the CR LF case only "#a=1" and "#c=3"
// count, giving 2: the indented "#b=2" is no entry and the second "#a" is a duplicate, though
// their CRs go too. Five CRs on two texts also give 2, and three lookalikes replaced in one text
// give 1.
TEST(Fix, ChangesOnlyWhatHasOneRightAnswer) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string bytes;
    std::string fixed;
    std::size_t changes;
  } cases[] = {
      {"a mark that hides an entry", bom + "#a=1\n#b=2\n", "#a=1\n#b=2\n", 1},
      {"a mark that hides a key the file has again stays", bom + "#a=old\n#a=new\n",
       bom + "#a=old\n#a=new\n", 0},
      {"a mark before a comment stays", bom + "comment\n#a=1\n", bom + "comment\n#a=1\n", 0},
      {"a mark and a CR on the entry it hid", bom + "#a=1\r\n", "#a=1\n", 2},
      {"a CR LF file ends every line in LF; the entries' texts are what count",
       "#a=1\r\n# c\r\n  #b=2\r\n#a=dup\r\n\r\n#c=3\r", "#a=1\n# c\n  #b=2\n#a=dup\n\n#c=3", 2},
      {"a file whose texts end in no CR keeps its other lines' CRs", "# c\r\n#a=1\n",
       "# c\r\n#a=1\n", 0},
      {"every CR at the end of a text, in one run", "#a=1\r\r\n#b=2\r\r\r", "#a=1\n#b=2", 2},
      {"a CR past a NUL is not the text's", "#a=x\0y\r\n"s, "#a=x\0y\r\n"s, 0},
      {"lookalikes where the text then converts", "#a=约翰·史密斯——\n#b=—😀\n",
       "#a=约翰・史密斯――\n#b=—😀\n", 1},
      {"keys keep their characters", "#—=—\n", "#—=―\n", 1},
      {"nothing to fix", "#a=确定\n#b=OK\n", "#a=确定\n#b=OK\n", 0},
  };
  for (const Case& c : cases) {
    const auto [bytes, changes] = fixed(c.bytes);
    EXPECT_EQ(bytes, c.fixed) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
    // Feeding the result back in must give no changes, so that running fix again on a fixed
    // directory leaves it alone.
    EXPECT_EQ(fixed(bytes).second, 0u) << c.what << ": a second run finds more";
  }
}

}  // namespace
}  // namespace i18nres::tool
