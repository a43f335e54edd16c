// How long a text is, against what i18nres.ini allows its key.
#include "entry_checks.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

// Counts characters in the text as read but bytes in its converted form, so the two part as soon
// as a text leaves ASCII: two Chinese characters count as 2 characters and, in GB2312, 4 bytes.
// The loop ends only because p moves on at each turn, either through decodeNextUtf8 or by the step
// over a stray byte.
TextLength lengthOf(std::string_view text, const ConvertedText& converted) {
  TextLength length;
  length.bytes = converted.text.size();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  while (p < end) {
    if (decodeNextUtf8(p, end) == kNotUtf8) ++p;  // a stray byte is one character
    ++length.characters;
  }
  return length;
}

void checkLength(EntryContext& entry, std::vector<Finding>& found) {
  const LengthLimit* limit = limitFor(entry.report.lengthLimits, entry.key);
  if (limit == nullptr) return;
  const TextLength length = lengthOf(entry.text, entry.converted);
  const std::size_t count = limit->inBytes ? length.bytes : length.characters;
  // A text exactly at the limit passes: with most at 20, a count of 20 returns here and 21 is
  // reported.
  if (count <= limit->most) return;
  const std::string unit =
      limit->inBytes ? " bytes in " + entry.report.encoding : std::string(" characters");
  std::string message =
      "the text of '" + shown(entry.key) + "' is " + std::to_string(count) + unit +
      ", more than the " + std::to_string(limit->most) + " that i18nres.ini allows " +
      (limit->prefix.empty() ? std::string("every text")
                             : "the keys that start '" + shown(limit->prefix) + "'");
  // An entry of the fallback language has nothing to be compared with. For the others, the
  // fallback's length is given in the limit's own unit, so that the two numbers compare.
  if (!entry.language.empty()) {
    const auto source = entry.fallbackLengths.find(entry.key);
    if (source != entry.fallbackLengths.end()) {
      message += " (the fallback text's: " +
                 std::to_string(limit->inBytes ? source->second.bytes : source->second.characters) +
                 ")";
    }
  }
  Finding finding = makeFinding(entry.file, entry.line, FindingKind::LongerThanAllowed, message);
  finding.key = entry.key;
  finding.facts["length"] = static_cast<std::int64_t>(count);
  finding.facts["most"] = static_cast<std::int64_t>(limit->most);
  found.push_back(std::move(finding));
}

}  // namespace i18nres::tool
