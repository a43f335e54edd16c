// i18nres list, run as a user runs it.
#include <gtest/gtest.h>

#include <string>

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

TEST(ListCommand, ListsLanguagesAndKeys) {
  EXPECT_EQ(cli("list " + fixturePath("res")).out, "\"\" (fallback)\t2\nen\t3\nzh_CN\t2\n");
  EXPECT_EQ(cli("list " + fixturePath("res") + " zh_CN").out, "ok\ntitle\n");
  EXPECT_EQ(cli("list " + fixturePath("res") + " fr").status, 1);
}

}  // namespace
}  // namespace i18nres::test
