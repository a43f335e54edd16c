// What a host fills into a text, as the checker reads it, and held to msgfmt's reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "placeholders.hpp"
#include "support.hpp"

namespace i18nres::tool {
namespace {

TEST(Placeholders, ReadsPrintfDotnetAndAccelerators) {
  struct Case {
    const char* text;
    const char* arguments;  // where printf can take it
    bool positional;
    bool valid;
    std::set<unsigned> dotnet;
    bool loneBrace;
    unsigned accelerators;
  } cases[] = {
      {"plain text", "", false, true, {}, false, 0},
      {"%d of %s", "d;s;", false, true, {}, false, 0},
      {"%ls %lc %S %C %ws %hs", "S;C;S;C;S;s;", false, true, {}, false, 0},
      {"%.*s %*d", "d;s;d;d;", false, true, {}, false, 0},
      {"%-08.3f %#x %+i %'d %p %n", "f;u;d;d;p;n;", false, true, {}, false, 0},
      {"%lld %hhu %zu %I64d %I32d %Lf %lf", "lld;hhu;zu;lld;d;Lf;f;", false, true, {}, false, 0},
      {"100%% sure, 50% done, 5%", "", false, true, {}, false, 0},   // "%%", "% d", a last '%'
      {"%2$s %1$d", "d;s;", true, true, {}, false, 0},               // by number
      {"%2$*1$d and %3$.*1$s", "d;d;s;", true, true, {}, false, 0},  // numbered width, precision
      {"%2$u of %1$u, %2$u", "u;u;", true, true, {}, false, 0},      // an argument used twice
      {"%s %2$d", "", true, false, {}, false, 0},                    // mixed
      {"%1$s %s", "", true, false, {}, false, 0},                    // mixed, no number left out
      {"%0$s", "", true, false, {}, false, 0},
      {"%2$s", "", true, false, {}, false, 0},       // argument 1 left out
      {"%1$s %1$d", "", true, false, {}, false, 0},  // one argument, two types
      {"%q? %y", "", false, true, {}, false, 0},     // no conversion characters
      {"{0} and {1,-10} and {2:N2}", "", false, true, {0, 1, 2}, false, 0},
      {"{{0}} {x} {1", "", false, true, {}, true, 0},
      {"{0} items}", "", false, true, {0}, true, 0},
      {"&File", "", false, true, {}, false, 1},
      {"E&xit", "", false, true, {}, false, 1},
      {"&Save &As", "", false, true, {}, false, 2},
      {"Tom & Jerry && co", "", false, true, {}, false, 0},
      {"Drag&Drop, B&W, R&D", "", false, true, {}, false, 0},
      {"\xE3\x83\x89\xE3\x83\xA9\xE3\x83\x83\xE3\x82\xB0&\xE3\x83\x89\xE3\x83\xAD",
       "",
       false,
       true,
       {},
       false,
       0},  // ドラッグ&ドロ
      {"Ctrl+Alt+&lt;key&gt; &#169;", "", false, true, {}, false, 0},
  };
  for (const Case& c : cases) {
    const Placeholders found = placeholdersOf(c.text);
    if (c.valid) {
      EXPECT_EQ(found.printfArguments, c.arguments) << c.text;
    }
    EXPECT_EQ(found.positional, c.positional) << c.text;
    EXPECT_EQ(found.printfProblem.empty(), c.valid) << c.text << ": " << found.printfProblem;
    EXPECT_EQ(found.dotnetIndices, c.dotnet) << c.text;
    EXPECT_EQ(found.dotnetLoneBrace, c.loneBrace) << c.text;
    EXPECT_EQ(found.accelerators, c.accelerators) << c.text;
    if (!mayHoldPlaceholders(c.text)) {
      EXPECT_EQ(found.printfCount, 0u) << c.text;
    }
  }
}

// Whether the checker takes a c-format translation: both texts valid, and of the same
// arguments.
bool checkerTakes(const char* source, const char* translation) {
  const Placeholders a = placeholdersOf(source), b = placeholdersOf(translation);
  return a.printfProblem.empty() && b.printfProblem.empty() &&
         a.printfArguments == b.printfArguments;
}

// Pairs of a msgid and a translation, several of them from Debian's catalogues, with
// msgfmt -c's verdict; where msgfmt is installed the test asks it too. The checker agrees,
// but for MSVC's own spellings (%I64d, %ws), which msgfmt reads as glibc's 'I' flag and a
// width, or as no conversion, and the checker as the host's printf does.
TEST(Placeholders, AgreesWithMsgfmtOnPrintf) {
  struct Case {
    const char* msgid;
    const char* msgstr;
    bool msgfmtTakes;
    bool msvcOnly;  // the checker goes by MSVC's printf, where msgfmt reads otherwise
  } cases[] = {
      {"Invalid pathspec magic '%.*s' in '%s'", "\xE5\x9C\xA8 '%3$s' \xE4\xB8\xAD '%2$.*1$s'", true,
       false},  // git, zh_CN
      {"%*d", "%2$*1$d", true, false},
      {"%d %s", "%2$s %1$d", true, false},
      {"%1$u of %2$u", "%2$u %1$u %2$u", true, false},
      {"%f", "%lf", true, false},
      {"%d", "%I32d", true, false},
      {"%s", "%hs", true, false},
      {"%x", "%u", true, false},
      {"# %s (key %s, mtime %I64u): ", "# %s (\xD0\xBA %s, %I64u): ", true, false},  // gnupg, bg
      {"%s %d", "%1$s %d", false, false},                                            // mixed
      {"%s", "%0$s", false, false},
      {"%s", "%2$s", false, false},  // argument 1 left out
      {"%s %s", "%s", false, false},
      {"%1$s %2$s", "%2$s", false, false},
      {"%d files", "%s files", false, false},
      {"%d", "%u", false, false},
      {"%hd", "%d", false, false},
      {"%zu", "%lu", false, false},
      {"%c", "%lc", false, false},
      {"%Lf", "%f", false, false},
      {"%lld", "%I64d", false, true},
      {"%ls", "%ws", false, true},
  };
  test::TempDir dir;
  const bool msgfmt = std::system("msgfmt --version >/dev/null 2>&1") == 0;
  for (const Case& c : cases) {
    EXPECT_EQ(checkerTakes(c.msgid, c.msgstr), c.msgfmtTakes != c.msvcOnly)
        << c.msgid << " / " << c.msgstr;
    if (!msgfmt) continue;
    std::ofstream(dir.path() / "case.po", std::ios::binary)
        << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n#, c-format\n"
        << "msgid \"" << c.msgid << "\"\nmsgstr \"" << c.msgstr << "\"\n";
    const std::string command = "msgfmt -c -o /dev/null " + dir.str() + "/case.po 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()) == 0, c.msgfmtTakes) << c.msgid << " / " << c.msgstr;
  }
}

}  // namespace
}  // namespace i18nres::tool
