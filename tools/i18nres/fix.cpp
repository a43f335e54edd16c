#include "fix.hpp"

#include "gb2312.hpp"
#include "reader.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

// Removes a byte-order mark that hides an entry; says so in changes. A mark that hides a
// key the file has again further on stays, and kept says why: without it the hidden entry
// would win, and which of the two texts is right is a person's decision.
std::string withoutHidingMark(const PlacedFile& file, FileFix& fix) {
  const std::string& bytes = file.bytes;
  if (bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) != 0) return bytes;
  std::string_view first = std::string_view(bytes).substr(kByteOrderMark.size());
  first = first.substr(0, first.find('\n'));
  EntryLine entry;
  if (splitEntryLine(first, entry) != LineKind::Entry) return bytes;
  if (const PlacedEntry* later = file.find(entry.key)) {
    fix.kept.emplace_back(1, "kept the UTF-8 byte-order mark that hides the entry '" +
                                 std::string(entry.key) + "': the host gets the text of line " +
                                 std::to_string(later->line) +
                                 ", and without the mark it would get this line's; remove the "
                                 "one you do not want, then run fix again");
    return bytes;
  }
  fix.changes.emplace_back(
      1, "removed the UTF-8 byte-order mark, which hid the entry '" + std::string(entry.key) + "'");
  return bytes.substr(kByteOrderMark.size());
}

}  // namespace

std::vector<FileFix> planFixes(const PlacedDirectory& directory) {
  std::vector<FileFix> fixes;
  for (const PlacedFile& file : directory.files) {
    FileFix fix{file.path, file.bytes, {}, {}, {}};
    std::string bytes = withoutHidingMark(file, fix);
    // Read again what the mark hid: its entry may now be the one a host gets.
    const std::vector<PlacedEntry> entries = placeEntries(bytes);
    std::string fixed;
    std::size_t copied = 0;
    for (const PlacedEntry& entry : entries) {
      const std::string_view text =
          std::string_view(bytes).substr(entry.textBegin, entry.textEnd - entry.textBegin);
      std::string replacement(text);
      // Every CR at the end goes at once, so that a second run finds nothing. A text ends
      // at its first NUL, so a CR after one is not the text's and stays.
      std::size_t crs = 0;
      while (!replacement.empty() && replacement.back() == '\r') {
        replacement.pop_back();
        ++crs;
      }
      if (crs > 0) {
        fix.changes.emplace_back(entry.line,
                                 (crs == 1 ? std::string("removed the CR")
                                           : "removed the " + std::to_string(crs) + " CRs") +
                                     " at the end of the text of '" + entry.key + "'");
      }
      if (!handsOutGb2312(entry.conversion)) {
        if (std::optional<Replaced> replaced = fixLookalikes(replacement)) {
          std::string what = "in the text of '" + entry.key + "'";
          for (const auto& [from, count] : replaced->replacedCounts) {
            what += ", " + codePointName(from) + " became " +
                    lookalikeName(*gb2312Lookalike(from)) +
                    (count > 1 ? " " + std::to_string(count) + " times" : "");
          }
          fix.changes.emplace_back(entry.line, what + "; it now converts to GB2312");
          replacement = std::move(replaced->text);
        }
      }
      if (replacement == text) continue;
      fixed.append(bytes, copied, entry.textBegin - copied).append(replacement);
      copied = entry.textEnd;
    }
    fixed.append(bytes, copied, std::string::npos);
    if (fix.changes.empty() && fix.kept.empty()) continue;
    fix.fixed = std::move(fixed);
    fixes.push_back(std::move(fix));
  }
  return fixes;
}

}  // namespace i18nres::tool
