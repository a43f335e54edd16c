// i18nres check, run as a user runs it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "command_support.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

TEST(CheckCommand, ExitStatuses) {
  i18nres::test::TempDir warningsOnly;
  warningsOnly.write("lang_en.properties", "  #a=1\n#b=2\n");
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"check " + examples("res"), 0},
      {"check " + examples("broken"), 1},
      {"check " + warningsOnly.str(), 0},
      {"check --werror " + warningsOnly.str(), 1},
      {"check /no/such/directory", 2},
      {"check", 2},
      {"check --format=xml " + examples("res"), 2},
      {"frobnicate", 2},
      {"", 2},
      {"--help", 0},
      {"--version", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cli(c.arguments).status, c.status) << c.arguments;
}

TEST(CheckCommand, ReportsInGnuFormAndJson) {
  const Outcome text = cli("check " + examples("broken"));
  EXPECT_NE(
      text.out.find(examples("broken") + "/lang_en.properties:3: error: duplicate key 'menu.file'"),
      std::string::npos)
      << text.out;
  const Outcome json = cli("check --format=json " + examples("broken"));
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["errors"], 5);
  EXPECT_EQ(document["findings"].size(), 10u);
  EXPECT_EQ(document["languages"][1]["language"], "zh_CN");
}

TEST(CheckCommand, NamesTheLookalikeThatGb2312Has) {
  TempDir dir;
  dir.write("lang_zh.properties", "#name=约翰·史密斯\n");
  const Outcome text = cliWithErrors("check " + dir.str());
  EXPECT_NE(text.out.find("U+00B7 '·' at column 9 has no GB2312 form; GB2312 has U+30FB '・' "
                          "(A1A4), which Windows shows as '·'; i18nres fix writes it"),
            std::string::npos)
      << text.out;
  const auto json = nlohmann::json::parse(
      shell(std::string(I18NRES_CLI) + " check --format=json " + dir.str() + " 2>/dev/null").out);
  EXPECT_EQ(json["findings"][0]["suggestedCodePoint"], 0x30FB);
}

}  // namespace
}  // namespace i18nres::test
