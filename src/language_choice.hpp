// Choosing, among the loaded languages, the one that best serves a user's list of wanted
// languages, as BCP 47 and POSIX name them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace i18nres {

// The loaded language (among loaded, in byte order) that best serves wanted: a list of
// tags in order of preference, separated by ',', ';' or ':', each in BCP 47 ("zh-Hant-TW")
// or POSIX form ("zh_TW.UTF-8@euro"). For each tag in turn the first loaded language wins
// that is, in this order:
// - named exactly so;
// - the same tag with '-' and '_' alike, letter case ignored, any codeset and modifier
//   dropped ("zh-cn" and "zh_CN.UTF-8" find "zh_CN");
// - of the same language and script, as CLDR's likely subtags give the script of a tag
//   that names none: the same region, then the region of its CLDR parent locale, then the
//   script's likely region, then any ("zh-SG" and "zh" find "zh_CN"; "zh-MO" finds "zh_HK",
//   else "zh_TW"); a language in one script never serves another ("zh-TW" never finds a
//   bare "zh", which is written in Hans);
// - the same for the tag cut at its last subtag, and so on (RFC 4647 lookup).
// When no tag finds one: the fallback language (""), if it is loaded; else nothing.
std::optional<std::string_view> chooseLanguage(const std::vector<std::string_view>& loaded,
                                               std::string_view wanted);

// One row of the table of likely subtags for the languages written in more than one script
// that a Windows user meets (zh, sr, uz, az, bs, pa, mn), as CLDR's likelySubtags.xml has
// it; and of its parent locales (supplementalData.xml) for them. For their test.
struct SubtagRow {
  std::string_view from;
  std::string_view to;
};
std::vector<SubtagRow> likelySubtagRows();
std::vector<SubtagRow> parentLocaleRows();

}  // namespace i18nres
