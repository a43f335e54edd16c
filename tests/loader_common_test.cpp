// The loaders' rules that hold on every platform, with each platform's separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader.hpp"
#include "loader_support.hpp"
#include "piece_source.hpp"
#include "platform/platform.hpp"
#include "reader.hpp"
#include "support.hpp"

namespace i18nres {
namespace {

using test::PathRecorder;
using test::TempDir;
using test::text;

TEST(LoadLanguageDirectory, OneTrailingSeparatorMakesNoDifference) {
  TempDir dir;
  dir.write("lang_en.properties", "#a=1\n");
  const std::string separator(1, platform::kPathSeparator);
  for (const std::string& name : {dir.str(), dir.str() + separator}) {
    Catalogue catalogue;
    PathRecorder recorder;
    loadLanguageDirectory(catalogue, name, &recorder);
    EXPECT_EQ(recorder.paths,
              std::vector<std::string>{dir.str() + separator + "lang_en.properties"})
        << name;
    EXPECT_EQ(text(catalogue, "en", "a"), "1") << name;
  }
  // Two separators keep one, which still names the same directory.
  Catalogue catalogue;
  PathRecorder recorder;
  loadLanguageDirectory(catalogue, dir.str() + separator + separator, &recorder);
  EXPECT_EQ(recorder.paths,
            std::vector<std::string>{dir.str() + separator + separator + "lang_en.properties"});
  EXPECT_EQ(text(catalogue, "en", "a"), "1");
}

// Small languages get a slot index while the catalogue's slot indexes take at most a
// thirty-second of its records and 512 KiB; past that, they answer through their groups.
TEST(LoadLanguageDirectory, SlotIndexesKeepWithinTheirBudget) {
  TempDir dir;
  constexpr int kLanguages = 120, kKeys = 4000;
  for (int language = 0; language < kLanguages; ++language) {
    std::string bytes;
    for (int key = 0; key < kKeys; ++key) bytes += "#k" + std::to_string(key) + "=t\n";
    dir.write("lang_l" + std::to_string(language) + ".properties", bytes);
  }
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, dir.str());
  std::size_t records = 0, indexed = 0;
  for (const auto& [language, table] : catalogue.languages()) {
    records += table.recordBytes();
    indexed += table.hasSlotIndex() ? 1 : 0;
    ASSERT_EQ(asOptional(table.textOf("k3999")), "t") << language;
    ASSERT_FALSE(asOptional(table.textOf("k4000"))) << language;
  }
  EXPECT_LE(catalogue.slotIndexBytes(), records / 32 + 512 * 1024);
  EXPECT_GT(indexed, 0u);
  EXPECT_LT(indexed, static_cast<std::size_t>(kLanguages));
}

TEST(LoadLanguageFile, TrimsNoSeparator) {
  TempDir dir;
  dir.write("lang_en.properties", "#a=1\n");
  const std::string separator(1, platform::kPathSeparator);
  Catalogue catalogue;
  PathRecorder recorder;
  loadLanguageFile(catalogue, dir.str() + separator, "lang_en.properties", &recorder);
  EXPECT_EQ(recorder.paths,
            std::vector<std::string>{dir.str() + separator + separator + "lang_en.properties"});
}

// A file larger than the piece it is read through: its lines cross pieces, and the first
// pass that sizes the table reads it before the second reads its entries.
TEST(LoadLanguageFile, AFileOfManyPiecesLoadsAsItsBytesReadWhole) {
  std::string bytes;
  for (int i = 0; bytes.size() < kPieceSize * 5 / 2; ++i) {
    bytes += "#key." + std::to_string(i) + "=" +
             std::string(static_cast<std::size_t>(i % 300), 'x') + (i % 5 == 0 ? "\r\n" : "\n");
  }
  bytes += "#a line longer than a piece=" + std::string(kPieceSize + 7, 'y');  // and no LF
  TempDir dir;
  dir.write("lang_en.properties", bytes);
  Catalogue catalogue;
  loadLanguageFile(catalogue, dir.str(), "lang_en.properties");
  const LanguageTable& loaded = *catalogue.findLanguage("en");
  LanguageTable whole;
  test::readBytes(bytes, whole);
  ASSERT_EQ(loaded.keys(), whole.keys());
  for (std::string_view key : whole.keys())
    ASSERT_EQ(asOptional(loaded.textOf(key)), asOptional(whole.textOf(key))) << key;
}

}  // namespace
}  // namespace i18nres
