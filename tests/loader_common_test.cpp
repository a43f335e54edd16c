// The loaders' rules that hold on every platform, with each platform's separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader.hpp"
#include "loader_support.hpp"
#include "platform/platform.hpp"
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

}  // namespace
}  // namespace i18nres
