/*
 * Holds the table of finding types and the checker's document together: a row must be reachable by
 * its kind, carry both of its texts, and have its anchor as a third-level heading in the document.
 */
#include "findings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace i18nres::tool {
namespace {

TEST(Findings, EachRowIsOneCodeAndSeverityExplainedUnderItsHeading) {
  std::ifstream doc(I18NRES_CHECKER_DOC);
  ASSERT_TRUE(doc) << I18NRES_CHECKER_DOC;
  std::stringstream text;
  text << doc.rdbuf();
  std::set<std::pair<std::string, Severity>> seen;
  for (const FindingType& type : allFindingTypes()) {
    // Comparing addresses makes two rows of one kind fail, since the lookup returns a single row.
    EXPECT_EQ(&findingType(type.kind), &type) << type.code;
    EXPECT_TRUE(seen.emplace(type.code, type.severity).second) << type.code;
    EXPECT_NE(std::string(type.what), "") << type.code;
    EXPECT_NE(std::string(type.advice), "") << type.code;
    // Headings are the codes themselves, so that their anchors are the codes too.
    EXPECT_NE(text.str().find("\n### `" + std::string(type.anchor) + "`\n"), std::string::npos)
        << "docs/checker.md has no heading for " << type.anchor;
  }
}

}  // namespace
}  // namespace i18nres::tool
