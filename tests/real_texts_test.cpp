// Real translations through the public header and the library: every text that Debian's
// catalogues hold in zh_CN, zh_TW, ja and ko, in a directory that scripts/real-texts.sh
// builds and I18NRES_REAL_TEXTS names. In each encoding a host may choose, the UTF-16 text
// is the file's text, and the narrow text is either the file's bytes or a form that reads
// back as them: through MultiByteToWideChar for a Windows code page on Windows, through
// libiconv otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "i18nres/i18nres.h"
#include "iconv_call.hpp"  // the library's own header-only iconv call, not its code

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The key=text entries of each lang_<language>.properties file of dir, by language.
std::map<std::string, Entries> readDirectory(const std::filesystem::path& dir) {
  std::map<std::string, Entries> languages;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    const std::string name = file.path().filename().string();
    if (name.rfind("lang_", 0) != 0 || file.path().extension() != ".properties") continue;
    Entries& entries = languages[name.substr(5, name.size() - 5 - 11)];
    std::ifstream in(file.path(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      const std::size_t equals = line.find('=');
      if (line.empty() || line[0] != '#' || equals == std::string::npos) continue;
      entries.emplace_back(line.substr(1, equals - 1), line.substr(equals + 1));
    }
  }
  return languages;
}

// bytes in encoding as UTF-16, or nothing where they are not that encoding's bytes.
std::optional<std::u16string> decode(const std::string& encoding, const std::string& bytes) {
#ifdef _WIN32
  unsigned codePage = encoding == "UTF-8" ? CP_UTF8 : 0;
  if (encoding == "ANSI") codePage = GetACP();
  if (encoding.rfind("CP", 0) == 0) codePage = std::stoul(encoding.substr(2));
  if (codePage != 0) {
    std::wstring out(bytes.size() + 1, L'\0');
    const int units =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                            static_cast<int>(bytes.size()), &out[0], static_cast<int>(out.size()));
    if (units <= 0 && !bytes.empty()) return std::nullopt;
    return std::u16string(out.begin(), out.begin() + units);
  }
#endif
  const i18nres::IconvDescriptor cd("UTF-16LE", encoding.c_str());
  if (!cd) return std::nullopt;
  std::string out(bytes.size() * 4 + 8, '\0');
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char* to = &out[0];
  std::size_t outLeft = out.size();
  if (i18nres::convertBytes(cd.get(), &in, &inLeft, &to, &outLeft) != 0 || inLeft != 0)
    return std::nullopt;
  std::u16string units((out.size() - outLeft) / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                     static_cast<unsigned char>(out[2 * i + 1]) << 8);
  return units;
}

TEST(RealTexts, EveryTextComesBackAsWrittenInEveryEncoding) {
  const char* dir = std::getenv("I18NRES_REAL_TEXTS");
  if (dir == nullptr) GTEST_SKIP() << "I18NRES_REAL_TEXTS names no directory";
  const std::map<std::string, Entries> languages = readDirectory(dir);
  ASSERT_EQ(languages.size(), 4u) << dir;
  std::vector<std::string> encodings = {"GB2312", "CP936",   "CP950", "CP932",
                                        "CP949",  "GB18030", "UTF-8"};
#ifdef _WIN32
  encodings.push_back("ANSI");
#endif
  for (const std::string& encoding : encodings) {
    ASSERT_EQ(setI18nResEncoding(encoding.c_str()), 0) << encoding;
    clearI18nResources();
    ASSERT_EQ(loadI18nResources(dir), 0);
    std::ostringstream shares;
    for (const auto& [language, entries] : languages) {
      ASSERT_GT(entries.size(), 1000u) << language;
      std::size_t shown = 0;
      for (const auto& [key, utf8] : entries) {
        const std::optional<std::u16string> written = decode("UTF-8", utf8);
        ASSERT_TRUE(written) << language << " " << key;
        i18nres_char16* wide = nullptr;
        getI18nResW(language.c_str(), key.c_str(), &wide);
        ASSERT_NE(wide, nullptr) << language << " " << key;
        const std::u16string got(wide, wide + std::char_traits<i18nres_char16>::length(wide));
        freeI18nResW(wide);
        EXPECT_EQ(got, *written) << encoding << " " << language << " " << key;

        char* narrow = nullptr;
        getI18nRes(language.c_str(), key.c_str(), &narrow);
        ASSERT_NE(narrow, nullptr);
        const std::string bytes = narrow;
        freeI18nRes(narrow);
        const bool exact = decode(encoding, bytes) == written;
        shown += exact;
        if (bytes != utf8) {  // converted
          EXPECT_TRUE(exact) << encoding << " " << language << " " << key
                             << ": comes back as other characters";
        }
      }
      shares << " " << language << " " << 100.0 * shown / entries.size() << "%";
    }
    std::printf("%-8s shows as written:%s\n", encoding.c_str(), shares.str().c_str());
  }
  clearI18nResources();
  setI18nResEncoding("GB2312");
}

}  // namespace
