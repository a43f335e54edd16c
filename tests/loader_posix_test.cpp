/*
 * Loads language files from real directories on a POSIX file system and checks which languages and
 * texts end up in the catalogue. Most tests build a temporary directory, run loadLanguageDirectory
 * or loadLanguageFile on a catalogue of their own, then read it back through the languages and
 * text helpers. A PathRecorder passed as observer shows which paths the loader reported, which the
 * catalogue alone cannot tell. Files must be in place before the load, and where two files give
 * the same language, the first one loaded wins.
 */
#include "loader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loader_support.hpp"
#include "support.hpp"

namespace i18nres {
namespace {

using test::hex;
using test::languages;
using test::PathRecorder;
using test::TempDir;
using test::text;

TEST(LoadLanguageDirectory, LoadsTheLanguageFilesOnly) {
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, test::fixturePath("res"));
  EXPECT_EQ(languages(catalogue), (std::vector<std::string>{"", "en", "zh_CN"}));
  // Texts are compared as GB2312 bytes: two characters of two bytes each.
  EXPECT_EQ(text(catalogue, "zh_CN", "ok"), hex("C8 B7 B6 A8"));
  EXPECT_EQ(text(catalogue, "en", "ok"), hex("C8 B7 B6 A8"));
  // No "de" language was loaded, so the lookup is answered by the language named "".
  EXPECT_EQ(text(catalogue, "de", "fallback_only"), "from the fallback");
  EXPECT_EQ(text(catalogue, "zh_CN", "ignored"), std::nullopt);
}

TEST(LoadLanguageDirectory, MatchesThePatternIgnoringCaseAndLoadsInByteOrder) {
  TempDir dir;
  dir.write("LANG_EN.PROPERTIES", "#a=upper\n");
  dir.write("lang_EN.properties", "#a=lower\n");
  dir.write("Lang_fr.Properties", "#a=fr\n");
  dir.write("lang_.properties", "#a=fallback\n");
  dir.write("lang_de.properties.bak", "#a=backup\n");
  dir.write("xlang_it.properties", "#a=it\n");
  dir.write("lang_es.propertiesx", "#a=es\n");
  Catalogue catalogue;
  PathRecorder recorder;
  loadLanguageDirectory(catalogue, dir.str(), &recorder);
  EXPECT_EQ(languages(catalogue), (std::vector<std::string>{"", "EN", "fr"}));
  EXPECT_EQ(text(catalogue, "EN", "a"), "upper");  // 'L' sorts before 'l'
  // The four are LANG_EN, Lang_fr, lang_ and lang_EN, in byte order. The second EN file is still
  // reported although its language is already taken; the three names that miss the pattern are
  // not. The assertion also keeps the index below in range.
  ASSERT_EQ(recorder.paths.size(), 4u);
  EXPECT_EQ(recorder.paths[0], dir.str() + "/LANG_EN.PROPERTIES");
}

TEST(LoadLanguageDirectory, SkipsEverythingButFilesAndLinksToThem) {
  TempDir dir;
  dir.write("lang_en.properties", "#a=1\n");
  std::filesystem::create_directory(dir.path() / "lang_old.properties");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader
  // that opened it could hang the test.
  ASSERT_EQ(mkfifo((dir.path() / "lang_fifo.properties").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.path() / "lang_en.properties",
                                  dir.path() / "lang_link.properties");
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "lang_dangling.properties");
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, dir.str());
  // The link is followed to its file, but its language comes from the link's own name.
  EXPECT_EQ(languages(catalogue), (std::vector<std::string>{"en", "link"}));
  EXPECT_EQ(text(catalogue, "link", "a"), "1");
}

TEST(LoadLanguageDirectory, MissingEmptyAndLoopingDirectoriesLoadNothing) {
  TempDir dir;
  // A link to itself can never be resolved, so looking it up, or anything beneath it, fails with
  // an error other than a missing name.
  std::filesystem::create_symlink(dir.path() / "loop", dir.path() / "loop");
  std::filesystem::create_directory(dir.path() / "empty");
  Catalogue catalogue;
  // An entry made beforehand shows that a failed search leaves existing languages alone.
  catalogue.registerLanguage("kept")->add("a", "1");
  for (const std::string& name : {dir.str() + "/missing", dir.str() + "/empty", dir.str() + "/loop",
                                  dir.str() + "/loop/deeper"}) {
    loadLanguageDirectory(catalogue, name);
  }
  EXPECT_EQ(languages(catalogue), std::vector<std::string>{"kept"});
}

TEST(LoadLanguageDirectory, ALaterDirectoryCannotReplaceALanguage) {
  TempDir first, second;
  first.write("lang_en.properties", "#a=first\n");
  second.write("lang_en.properties", "#a=second\n#b=second\n");
  second.write("lang_fr.properties", "#a=fr\n");
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, first.str());
  loadLanguageDirectory(catalogue, second.str());
  loadLanguageDirectory(catalogue, second.str());
  EXPECT_EQ(text(catalogue, "en", "a"), "first");
  // Files for one language are not merged: the later file is passed over whole, even for a key the
  // first one lacks.
  EXPECT_EQ(text(catalogue, "en", "b"), std::nullopt);
  EXPECT_EQ(text(catalogue, "fr", "a"), "fr");
}

TEST(LoadLanguageDirectory, NamesOfAnyLengthAreJoinedWhole) {
  TempDir dir;
  std::filesystem::path deep = dir.path();
  // Each component stays under the usual 255-byte limit for one name, while the whole grows long:
  // 6 * 121 = 726 bytes, plus 216 for the file name, is 942 before the temporary directory is
  // counted.
  for (int i = 0; i < 6; ++i) deep /= std::string(120, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  const std::string longName = "lang_" + std::string(200, 'x') + ".properties";
  std::filesystem::copy_file(test::fixturePath("res/lang_en.properties"), deep / longName);
  ASSERT_GT(deep.string().size() + longName.size(), 900u);
  Catalogue catalogue;
  loadLanguageDirectory(catalogue, deep.string());
  EXPECT_EQ(text(catalogue, std::string(200, 'x'), "title"), "Save as");
}

TEST(LoadLanguageFile, RegistersTheLanguageEvenWhenTheFileCannotBeRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "lang_fifo.properties").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "lang_dir.properties");
  Catalogue catalogue;
  // Without this fallback text, the null lookup at the end could not tell an empty registered
  // language from an absent one.
  catalogue.registerLanguage("")->add("a", "fallback");
  for (const char* name :
       {"lang_missing.properties", "lang_fifo.properties", "lang_dir.properties"}) {
    loadLanguageFile(catalogue, dir.str(), name);  // the FIFO must not block
  }
  EXPECT_EQ(languages(catalogue), (std::vector<std::string>{"", "dir", "fifo", "missing"}));
  EXPECT_EQ(text(catalogue, "missing", "a"), std::nullopt);  // present, so no fallback
}

TEST(LoadLanguageFile, ANameWithoutLanguageOpensNothing) {
  TempDir dir;
  dir.write("lang.properties", "#a=1\n");
  dir.write("readme.txt", "#a=1\n");
  Catalogue catalogue;
  PathRecorder recorder;
  loadLanguageFile(catalogue, dir.str(), "lang.properties", &recorder);
  loadLanguageFile(catalogue, dir.str(), "readme.txt", &recorder);
  EXPECT_TRUE(catalogue.empty());
  EXPECT_TRUE(recorder.paths.empty());
}

TEST(LoadLanguageFile, ASecondFileForALanguageChangesNothing) {
  TempDir dir;
  dir.write("lang_en.properties", "#a=1\n");
  // A name needs no extension to give a language: this one also yields "en", so it competes with
  // the first file.
  dir.write("strings_en", "#a=2\n#b=2\n");
  Catalogue catalogue;
  loadLanguageFile(catalogue, dir.str(), "lang_en.properties");
  loadLanguageFile(catalogue, dir.str(), "lang_en.properties");
  loadLanguageFile(catalogue, dir.str(), "strings_en");
  EXPECT_EQ(text(catalogue, "en", "a"), "1");
  EXPECT_EQ(catalogue.findLanguage("en")->size(), 1u);
}

}  // namespace
}  // namespace i18nres
