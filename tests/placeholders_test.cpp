// What a host fills into a text, as the checker reads it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "placeholders.hpp"

namespace i18nres::tool {
namespace {

TEST(Placeholders, ReadsPrintfDotnetAndAccelerators) {
  struct Case {
    const char* text;
    const char* arguments;
    bool positional;
    std::set<unsigned> dotnet;
    bool accelerator;
  } cases[] = {
      {"plain text", "", false, {}, false},
      {"%d of %s", "d;s;", false, {}, false},
      {"%ls %lc %S %C", "ls;lc;S;C;", false, {}, false},
      {"%.*s %*d", "d;s;d;d;", false, {}, false},
      {"%-08.3f %#x %+i %'d %p %n", "f;u;d;d;p;n;", false, {}, false},
      {"%lld %hhu %zu %I64d %Lf", "lld;hhu;zu;I64d;Lf;", false, {}, false},
      {"100%% sure, 50% done, 5%", "", false, {}, false},  // "%%", "% d" and a last '%'
      {"%2$s %1$d", "d;s;", true, {}, false},              // by number
      {"%s %2$d %1$c", "c;d;s;", true, {}, false},         // by number, then in turn
      {"%q? %y", "", false, {}, false},                    // no conversion characters
      {"{0} and {1,-10} and {2:N2}", "", false, {0, 1, 2}, false},
      {"{{0}} {x} {1", "", false, {}, false},
      {"&File", "", false, {}, true},
      {"Tom & Jerry && co", "", false, {}, false},
  };
  for (const Case& c : cases) {
    const Placeholders found = placeholdersOf(c.text);
    EXPECT_EQ(found.printfArguments, c.arguments) << c.text;
    EXPECT_EQ(found.positional, c.positional) << c.text;
    EXPECT_EQ(found.dotnetIndices, c.dotnet) << c.text;
    EXPECT_EQ(found.accelerator, c.accelerator) << c.text;
    if (!mayHoldPlaceholders(c.text)) {
      EXPECT_EQ(found.printfCount, 0u) << c.text;
    }
  }
}

}  // namespace
}  // namespace i18nres::tool
