// i18nres pseudo, run as a user runs it, its file read back as a host gets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_support.hpp"
#include "encoding_forms.hpp"
#include "placeholders.hpp"
#include "resources.hpp"
#include "support.hpp"

namespace i18nres::test {
namespace {

// Whether bytes in a two-byte encoding hold a character whose second byte is 0x5C.
bool hasBackslashTrail(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x81) {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\x5C') return true;
      ++i;
    }
  }
  return false;
}

// Each pseudo text is in brackets, longer by a third or more, keeps the source text's
// placeholders, converts to the host's encoding and, in a two-byte one, holds a character
// whose second byte is 0x5C; the longest is 511 bytes there; check takes the file.
TEST(PseudoCommand, WritesTextsThatShowTheHostsFaults) {
  const std::string source =
      "#open=&Open\n#count=%d files in %s\n#mail={0} has {1} mail\n"
      "#long=This is the longest text of all, about everything the editor does\n";
  for (const std::string encoding : {"CP932", "CP936", "BIG5", "GB2312", "CP1252"}) {
    TempDir dir;
    dir.write("lang_.properties", source);
    const Outcome made = cliWithErrors("pseudo --encoding " + encoding + " " + dir.str());
    ASSERT_EQ(made.status, 0) << encoding << made.out;
    const Outcome checked = cli("check --encoding " + encoding + " " + dir.str());
    EXPECT_EQ(checked.status, 0) << encoding << checked.out;
    const tool::PlacedFile from = tool::placeFile("", "", source);
    const tool::PlacedFile pseudo =
        tool::placeFile("", "qps_ploc", contents(dir.path() / "lang_qps_ploc.properties"));
    ASSERT_EQ(pseudo.entries.size(), from.entries.size()) << encoding;
    const bool twoByte = encoding != "GB2312" && encoding != "CP1252";
    for (std::size_t n = 0; n < from.entries.size(); ++n) {
      const std::string_view key = from.key(from.entries[n]);
      const std::string_view original = from.text(from.entries[n]);
      const tool::PlacedEntry* entry = pseudo.find(key);
      ASSERT_NE(entry, nullptr) << key;
      const std::string text(pseudo.text(*entry));
      EXPECT_EQ(text.front(), '[') << text;
      EXPECT_EQ(text.back(), ']') << text;
      const tool::Placeholders a = tool::placeholdersOf(original), b = tool::placeholdersOf(text);
      EXPECT_EQ(b.printfArguments, a.printfArguments) << text;
      EXPECT_EQ(b.dotnetIndices, a.dotnetIndices) << text;
      EXPECT_EQ(b.accelerators, a.accelerators) << text;
      const std::optional<std::string> encoded = tool::convertAll(encoding.c_str(), "UTF-8", text);
      ASSERT_TRUE(encoded.has_value()) << encoding << " " << text;
      std::size_t characters = 0;
      for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_GE(characters * 10, original.size() * 13) << text;  // 30 % longer, at least
      EXPECT_EQ(hasBackslashTrail(*encoded), twoByte) << encoding << " " << text;
      if (key == "long") {
        EXPECT_LE(encoded->size(), 511u) << encoding;
        EXPECT_GE(encoded->size(), 509u) << encoding;
      }
    }
  }
}

// It overwrites only a file it wrote, and names its language as a file name allows.
TEST(PseudoCommand, OverwritesOnlyItsOwnFile) {
  TempDir dir;
  dir.write("lang_.properties", "#a=A\n");
  dir.write("lang_qps_ploc.properties", "#a=by hand\n");
  EXPECT_EQ(cliWithErrors("pseudo " + dir.str()).status, 2);
  EXPECT_EQ(contents(dir.path() / "lang_qps_ploc.properties"), "#a=by hand\n");
  EXPECT_EQ(cliWithErrors("pseudo --language ../x " + dir.str()).status, 2);
  EXPECT_EQ(cliWithErrors("pseudo --language qps_plocm " + dir.str()).status, 0);
  EXPECT_EQ(cliWithErrors("pseudo --language qps_plocm " + dir.str()).status, 0);  // its own
}

}  // namespace
}  // namespace i18nres::test
