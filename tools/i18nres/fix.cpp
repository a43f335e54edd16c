#include "fix.hpp"
#include "shown.hpp"

#include <algorithm>

#include "encoding_forms.hpp"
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
  fix.changes.push_back(
      FixChange{1, FixKind::ByteOrderMark,
                "removed the UTF-8 byte-order mark, which hid the entry " + named(entry.key)});
  return bytes.substr(kByteOrderMark.size());
}

// bytes with every CR before an LF removed, so that a CR LF file does not keep mixed line
// ends; counts the lines that lost one.
std::string withLfLineEnds(const std::string& bytes, std::size_t& lines) {
  std::string result;
  result.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t lf = bytes.find('\n', at);
    std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    if (lf != std::string::npos && end > at && bytes[end - 1] == '\r') {
      ++lines;
      while (end > at && bytes[end - 1] == '\r') --end;
    }
    result.append(bytes, at, end - at);
    if (lf == std::string::npos) break;
    result += '\n';
    at = lf + 1;
  }
  return result;
}

}  // namespace

std::vector<std::string> describeFix(const FileFix& fix, bool verbose) {
  std::vector<std::string> lines;
  if (verbose) {
    for (const FixChange& change : fix.changes)
      lines.push_back(fix.path + ":" + std::to_string(change.line) + ": fixed: " + change.what);
  }
  std::size_t crs = 0, lookalikes = 0;
  for (const FixChange& change : fix.changes) {
    if (!verbose && change.kind == FixKind::ByteOrderMark)
      lines.push_back(fix.path + ":1: fixed: " + change.what);
    crs += change.kind == FixKind::TrailingCr;
    lookalikes += change.kind == FixKind::Lookalike;
  }
  if (verbose) {
    if (fix.otherCrLines > 0) {
      lines.push_back(fix.path + ": fixed: removed the CR of " + std::to_string(fix.otherCrLines) +
                      " other lines, so that every line ends in LF");
    }
    return lines;
  }
  auto texts = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " text" : " texts"); };
  if (crs > 0) {
    lines.push_back(fix.path + ": fixed: removed the CR at the end of " + texts(crs) +
                    (fix.otherCrLines > 0 ? " and of " + std::to_string(fix.otherCrLines) +
                                                " other lines, so that every line ends in LF"
                                          : ""));
  }
  if (lookalikes > 0) {
    lines.push_back(fix.path +
                    ": fixed: wrote the GB2312 lookalikes of characters GB2312 lacks in " +
                    texts(lookalikes) + ", which now convert to GB2312");
  }
  return lines;
}

std::vector<FileFix> planFixes(const PlacedDirectory& directory) {
  std::vector<FileFix> fixes;
  const bool lookalikes = isGb2312(directory.encoding);  // the ones the tools know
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
        fix.changes.push_back(FixChange{entry.line, FixKind::TrailingCr,
                                        (crs == 1 ? std::string("removed the CR")
                                                  : "removed the " + std::to_string(crs) + " CRs") +
                                            " at the end of the text of " +
                                            named(entry.keyIn(bytes))});
      }
      if (lookalikes && !handsOutChosenEncoding(entry.conversion)) {
        if (std::optional<Replaced> replaced = fixLookalikes(replacement)) {
          std::string what = "in the text of " + named(entry.keyIn(bytes));
          for (const auto& [from, count] : replaced->replacedCounts) {
            what += ", " + codePointName(from) + " became " +
                    lookalikeName(*gb2312Lookalike(from)) +
                    (count > 1 ? " " + std::to_string(count) + " times" : "");
          }
          fix.changes.push_back(
              FixChange{entry.line, FixKind::Lookalike, what + "; it now converts to GB2312"});
          replacement = std::move(replaced->text);
        }
      }
      if (replacement == text) continue;
      fixed.append(bytes, copied, entry.textBegin - copied).append(replacement);
      copied = entry.textEnd;
    }
    fixed.append(bytes, copied, std::string::npos);
    const bool crLf = std::any_of(fix.changes.begin(), fix.changes.end(),
                                  [](const FixChange& c) { return c.kind == FixKind::TrailingCr; });
    if (crLf) fixed = withLfLineEnds(fixed, fix.otherCrLines);
    if (fix.changes.empty() && fix.kept.empty()) continue;
    fix.fixed = std::move(fixed);
    fixes.push_back(std::move(fix));
  }
  return fixes;
}

}  // namespace i18nres::tool
