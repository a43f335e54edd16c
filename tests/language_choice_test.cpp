// Choosing a loaded language for a user's list of tags, and the CLDR table behind it.
#include "language_choice.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace i18nres {
namespace {

std::string chosen(const std::vector<std::string_view>& loaded, std::string_view wanted) {
  const std::optional<std::string_view> name = chooseLanguage(loaded, wanted);
  return name ? "'" + std::string(*name) + "'" : "none";
}

TEST(ChooseLanguage, EachTagFindsWhatItsLanguageScriptAndRegionServe) {
  const std::vector<std::string_view> chinese = {"", "en", "zh_CN", "zh_TW"};
  const std::vector<std::string_view> withHongKong = {"", "en", "zh_CN", "zh_HK", "zh_TW"};
  const std::vector<std::string_view> noFallback = {"de", "en_US", "zh_CN"};
  const struct {
    const std::vector<std::string_view>* loaded;
    const char* wanted;
    const char* expected;
  } cases[] = {
      // The exact name, then the same tag in another spelling.
      {&chinese, "zh_CN", "'zh_CN'"},
      {&chinese, "zh-CN", "'zh_CN'"},
      {&chinese, "zh-cn", "'zh_CN'"},
      {&chinese, "ZH_cn.UTF-8", "'zh_CN'"},
      {&chinese, "zh_TW.Big5@euro", "'zh_TW'"},
      // By script and region, as CLDR's likely subtags and parent locales say.
      {&chinese, "zh", "'zh_CN'"},
      {&chinese, "zh-Hans", "'zh_CN'"},
      {&chinese, "zh-SG", "'zh_CN'"},
      {&chinese, "zh-MY", "'zh_CN'"},
      {&chinese, "zh-Hant", "'zh_TW'"},
      {&chinese, "zh-HK", "'zh_TW'"},
      {&chinese, "zh-MO", "'zh_TW'"},
      {&chinese, "zh-Hant-HK", "'zh_TW'"},
      {&withHongKong, "zh-HK", "'zh_HK'"},
      {&withHongKong, "zh-MO", "'zh_HK'"},
      {&withHongKong, "zh-Hant", "'zh_TW'"},  // CLDR: zh_Hant is zh_Hant_TW
      {&withHongKong, "zh-Hant-MO", "'zh_HK'"},
      {&withHongKong, "zh-Hans-HK", "'zh_CN'"},
      // A language in one script never serves another.
      {&noFallback, "zh-TW", "none"},
      {&noFallback, "zh-Hant", "none"},
      // Other regions of one language, and cuts at the last subtag (RFC 4647 lookup).
      {&noFallback, "de-AT-1996", "'de'"},
      {&noFallback, "de-CH", "'de'"},
      {&noFallback, "en", "'en_US'"},
      {&noFallback, "en-GB", "'en_US'"},
      // A list: the first tag that finds a language wins, in any of the separators.
      {&chinese, "fr,zh-TW,en", "'zh_TW'"},
      {&chinese, "fr;q=0.9;en", "'en'"},
      {&chinese, "fr:de:zh_HK:en", "'zh_TW'"},
      {&chinese, " ja , ko ", "''"},
      // What finds nothing: the fallback where it is loaded.
      {&chinese, "", "''"},
      {&chinese, "C", "''"},
      {&chinese, "*", "''"},
      {&chinese, "ja", "''"},
      {&noFallback, "ja", "none"},
      {&noFallback, "", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(chosen(*c.loaded, c.wanted), c.expected) << c.wanted;
}

TEST(ChooseLanguage, TheOtherLanguagesOfTwoScriptsKeepTheirScript) {
  const std::vector<std::string_view> loaded = {"az",    "az_IR", "mn",    "mn_CN", "pa",
                                                "pa_PK", "sr",    "sr_ME", "uz",    "uz_AF"};
  const struct {
    const char* wanted;
    const char* expected;
  } cases[] = {
      {"sr-Latn", "'sr_ME'"}, {"sr-Cyrl-BA", "'sr'"}, {"sr-RS", "'sr'"},
      {"uz-Arab", "'uz_AF'"}, {"uz-Latn", "'uz'"},    {"az-Arab-IQ", "'az_IR'"},
      {"az-Latn", "'az'"},    {"pa-Arab", "'pa_PK'"}, {"pa-IN", "'pa'"},
      {"mn-Mong", "'mn_CN'"}, {"mn", "'mn'"},         {"bs-Cyrl", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(chosen(loaded, c.wanted), c.expected) << c.wanted;
}

// The CLDR data that Debian's unicode-cldr-core installs.
constexpr const char* kCldr = "/usr/share/unicode/cldr/common/supplemental/";

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table is CLDR's own: every row of likelySubtags.xml for the languages it covers,
// and no other; and each parent locale is supplementalData.xml's.
TEST(ChooseLanguage, TheTableIsCldrs) {
  const std::string likely = fileText(std::string(kCldr) + "likelySubtags.xml");
  const std::string supplemental = fileText(std::string(kCldr) + "supplementalData.xml");
  if (likely.empty() || supplemental.empty())
    GTEST_SKIP() << "no CLDR data in " << kCldr << " (apt-get install unicode-cldr-core)";
  std::set<std::pair<std::string, std::string>> cldr;
  const std::regex row(
      R"re(<likelySubtag from="((zh|sr|uz|az|bs|pa|mn)(_[A-Za-z0-9]+)*)" to="([^"]+)")re");
  for (auto it = std::sregex_iterator(likely.begin(), likely.end(), row);
       it != std::sregex_iterator(); ++it)
    cldr.emplace((*it)[1], (*it)[4]);
  std::set<std::pair<std::string, std::string>> ours;
  for (const SubtagRow& r : likelySubtagRows()) ours.emplace(r.from, r.to);
  EXPECT_EQ(ours, cldr);
  for (const SubtagRow& r : parentLocaleRows()) {
    const std::regex parent("<parentLocale parent=\"" + std::string(r.to) +
                            "\" locales=\"([^\"]* )?" + std::string(r.from) + "( [^\"]*)?\"");
    EXPECT_TRUE(std::regex_search(supplemental, parent)) << r.from << " -> " << r.to;
  }
}

}  // namespace
}  // namespace i18nres
