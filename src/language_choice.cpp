#include "language_choice.hpp"

#include <string>

#include "ascii.hpp"

namespace i18nres {

namespace {

// CLDR 41's likely subtags for the languages written in more than one script that a
// Windows user meets: every row of likelySubtags.xml for zh, sr, uz, az, bs, pa and mn.
// A language outside the table has no script here, and a script it names is then taken
// as no other script's rival.
constexpr SubtagRow kLikely[] = {
    {"zh", "zh_Hans_CN"},      {"zh_AU", "zh_Hant_AU"},   {"zh_BN", "zh_Hant_BN"},
    {"zh_GB", "zh_Hant_GB"},   {"zh_GF", "zh_Hant_GF"},   {"zh_HK", "zh_Hant_HK"},
    {"zh_ID", "zh_Hant_ID"},   {"zh_MO", "zh_Hant_MO"},   {"zh_PA", "zh_Hant_PA"},
    {"zh_PF", "zh_Hant_PF"},   {"zh_PH", "zh_Hant_PH"},   {"zh_SR", "zh_Hant_SR"},
    {"zh_TH", "zh_Hant_TH"},   {"zh_TW", "zh_Hant_TW"},   {"zh_US", "zh_Hant_US"},
    {"zh_VN", "zh_Hant_VN"},   {"zh_Bopo", "zh_Bopo_TW"}, {"zh_Hanb", "zh_Hanb_TW"},
    {"zh_Hant", "zh_Hant_TW"}, {"sr", "sr_Cyrl_RS"},      {"sr_ME", "sr_Latn_ME"},
    {"sr_RO", "sr_Latn_RO"},   {"sr_RU", "sr_Latn_RU"},   {"sr_TR", "sr_Latn_TR"},
    {"uz", "uz_Latn_UZ"},      {"uz_AF", "uz_Arab_AF"},   {"uz_CN", "uz_Cyrl_CN"},
    {"uz_Arab", "uz_Arab_AF"}, {"az", "az_Latn_AZ"},      {"az_IQ", "az_Arab_IQ"},
    {"az_IR", "az_Arab_IR"},   {"az_RU", "az_Cyrl_RU"},   {"az_Arab", "az_Arab_IR"},
    {"bs", "bs_Latn_BA"},      {"pa", "pa_Guru_IN"},      {"pa_PK", "pa_Arab_PK"},
    {"pa_Arab", "pa_Arab_PK"}, {"mn", "mn_Cyrl_MN"},      {"mn_CN", "mn_Mong_CN"},
    {"mn_Mong", "mn_Mong_CN"},
};

// CLDR's parent locales among them, other than the plain cut at the last subtag. (Those
// whose parent is the root, such as zh_Hant and sr_Latn, need no row: a language in one
// script never serves another.)
constexpr SubtagRow kParents[] = {{"zh_Hant_MO", "zh_Hant_HK"}};

// A language tag in parts, each in its canonical letter case.
struct Tag {
  std::string language;  // "zh"
  std::string script;    // "Hant", or empty
  std::string region;    // "TW" or "419", or empty
  std::vector<std::string> variants;
};

bool allOf(std::string_view text, bool (*test)(char) noexcept) {
  for (const char c : text)
    if (!test(c)) return false;
  return true;
}
constexpr bool isLetterOrDigit(char c) noexcept { return isAsciiLetter(c) || isAsciiDigit(c); }

// The parts of a tag, BCP 47 or POSIX ('-' and '_' alike, a codeset after '.' and a
// modifier after '@' dropped); nothing when it starts with no language ("C", "*", "q=1").
std::optional<Tag> parseTag(std::string_view text) {
  text = text.substr(0, text.find_first_of(".@"));
  Tag tag;
  bool first = true;
  while (!text.empty() || first) {
    const std::size_t end = text.find_first_of("-_");
    const std::string_view part = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (part.empty() || part.size() > 8 || !allOf(part, isLetterOrDigit)) return std::nullopt;
    if (first) {
      if (part.size() < 2 || part.size() == 4 || !allOf(part, isAsciiLetter)) return std::nullopt;
      tag.language = asciiLower(part);
      first = false;
    } else if (part.size() == 4 && allOf(part, isAsciiLetter) && tag.script.empty() &&
               tag.region.empty() && tag.variants.empty()) {
      tag.script = asciiUpper(part.substr(0, 1)) + asciiLower(part.substr(1));
    } else if (((part.size() == 2 && allOf(part, isAsciiLetter)) ||
                (part.size() == 3 && allOf(part, isAsciiDigit))) &&
               tag.region.empty() && tag.variants.empty()) {
      tag.region = asciiUpper(part);
    } else {
      tag.variants.push_back(asciiLower(part));
    }
    if (end == std::string_view::npos) break;
  }
  return tag;
}

std::string nameOf(const std::string& language, const std::string& script,
                   const std::string& region) {
  std::string name = language;
  if (!script.empty()) name += "_" + script;
  if (!region.empty()) name += "_" + region;
  return name;
}

// The tag in one spelling, for comparing tags as their parts say.
std::string canonical(const Tag& tag) {
  std::string name = nameOf(tag.language, tag.script, tag.region);
  for (const std::string& variant : tag.variants) name += "_" + variant;
  return name;
}

const SubtagRow* rowFor(const SubtagRow* begin, const SubtagRow* end, std::string_view from) {
  for (const SubtagRow* row = begin; row != end; ++row)
    if (row->from == from) return row;
  return nullptr;
}

// The tag with the script and region that CLDR's likely subtags add to it (the lookups of
// language_script_region, language_region, language_script, then language).
Tag maximized(Tag tag) {
  const std::string tries[] = {
      tag.script.empty() || tag.region.empty() ? std::string()
                                               : nameOf(tag.language, tag.script, tag.region),
      tag.region.empty() ? std::string() : nameOf(tag.language, "", tag.region),
      tag.script.empty() ? std::string() : nameOf(tag.language, tag.script, ""), tag.language};
  for (const std::string& from : tries) {
    if (from.empty()) continue;
    const SubtagRow* row = rowFor(std::begin(kLikely), std::end(kLikely), from);
    if (row == nullptr) continue;
    const std::optional<Tag> likely = parseTag(row->to);
    if (tag.script.empty()) tag.script = likely->script;
    if (tag.region.empty()) tag.region = likely->region;
    break;
  }
  return tag;
}

// Whether two scripts may be one: the same, or one of them not known.
bool scriptsAgree(const std::string& a, const std::string& b) {
  return a.empty() || b.empty() || a == b;
}

// A loaded language, with its tag as given (and in one spelling) and as maximized.
struct Loaded {
  std::string_view name;
  std::optional<Tag> tag;
  std::string spelling;
  Tag full;
};

// The loaded language that serves tag, in a script that agrees with script.
std::optional<std::string_view> serving(const std::vector<Loaded>& loaded, const Tag& tag,
                                        const std::string& script) {
  const std::string spelling = canonical(tag);
  for (const Loaded& l : loaded) {
    if (l.tag && l.spelling == spelling && scriptsAgree(l.full.script, script)) return l.name;
  }
  Tag wanted = tag;
  if (wanted.script.empty()) wanted.script = script;
  wanted = maximized(std::move(wanted));
  std::vector<const Loaded*> candidates;
  for (const Loaded& l : loaded) {
    if (l.tag && l.full.language == wanted.language && scriptsAgree(l.full.script, wanted.script))
      candidates.push_back(&l);
  }
  if (candidates.empty()) return std::nullopt;
  // The same region; then the region of each parent locale; then the script's likely one.
  std::vector<std::string> regions = {wanted.region};
  std::string from = nameOf(wanted.language, wanted.script, wanted.region);
  while (const SubtagRow* parent = rowFor(std::begin(kParents), std::end(kParents), from)) {
    regions.push_back(parseTag(parent->to)->region);
    from = std::string(parent->to);
  }
  regions.push_back(maximized(Tag{wanted.language, wanted.script, "", {}}).region);
  for (const std::string& region : regions) {
    for (const Loaded* l : candidates)
      if (l->full.region == region) return l->name;
  }
  return candidates.front()->name;
}

}  // namespace

std::optional<std::string_view> chooseLanguage(const std::vector<std::string_view>& names,
                                               std::string_view wanted) {
  std::vector<Loaded> loaded;
  loaded.reserve(names.size());
  for (const std::string_view name : names) {
    std::optional<Tag> tag = parseTag(name);
    std::string spelling = tag ? canonical(*tag) : std::string();
    Tag full = tag ? maximized(*tag) : Tag{};
    loaded.push_back({name, std::move(tag), std::move(spelling), std::move(full)});
  }
  while (!wanted.empty()) {
    const std::size_t end = wanted.find_first_of(",;:");
    std::string_view item = wanted.substr(0, end);
    wanted = end == std::string_view::npos ? std::string_view() : wanted.substr(end + 1);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item.empty()) continue;
    for (const std::string_view name : names)
      if (name == item) return name;
    std::optional<Tag> tag = parseTag(item);
    if (!tag) continue;
    // Every cut keeps the whole tag's script: zh-Hant-TW cut to zh is still zh in Hant.
    const std::string script = maximized(*tag).script;
    for (;;) {
      if (const auto found = serving(loaded, *tag, script)) return found;
      if (!tag->variants.empty()) {
        tag->variants.pop_back();
      } else if (!tag->region.empty()) {
        tag->region.clear();
      } else if (!tag->script.empty()) {
        tag->script.clear();
      } else {
        break;
      }
    }
  }
  for (const std::string_view name : names)
    if (name.empty()) return name;
  return std::nullopt;
}

std::vector<SubtagRow> likelySubtagRows() { return {std::begin(kLikely), std::end(kLikely)}; }

std::vector<SubtagRow> parentLocaleRows() { return {std::begin(kParents), std::end(kParents)}; }

}  // namespace i18nres
