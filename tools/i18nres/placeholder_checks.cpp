// What a host fills into a text, checked against the fallback text of its key.
#include <set>

#include "entry_checks.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// The conversions of a text, for people: "%s %d", or "none"; past the first 20, how many
// more, so that a text of a million conversions does not make a message of megabytes.
std::string listed(std::string_view text) { return printfConversionsOf(text, 20); }

std::string listed(const std::set<unsigned>& indices) {
  std::string list;
  for (const unsigned index : indices)
    list += (list.empty() ? "{" : " {") + std::to_string(index) + "}";
  return list.empty() ? "none" : list;
}

// A finding of this kind about the entry's key.
Finding about(const EntryContext& entry, FindingKind kind, std::string message) {
  Finding finding = makeFinding(entry.file, entry.line, kind, std::move(message));
  finding.key = entry.key;
  return finding;
}

}  // namespace

void checkPlaceholders(EntryContext& entry, std::vector<Finding>& found) {
  const std::string& key = entry.key;
  const bool mine = mayHoldPlaceholders(entry.text);
  const Placeholders placeholders = mine ? placeholdersOf(entry.text) : Placeholders{};
  if (placeholders.positional) {
    found.push_back(about(entry, FindingKind::PositionalFormat,
                          "the text of '" + shown(key) + "' has a positional conversion (" +
                              listed(entry.text) +
                              "), which MSVC's printf refuses but for its _p forms"));
  }
  if (entry.language.empty() || entry.fallback == nullptr) return;
  const auto theirs = entry.fallbackPlaceholders.find(key);
  const bool theyHaveNone = theirs == entry.fallbackPlaceholders.end();
  if (theyHaveNone && !mine) return;  // neither has any
  if (theyHaveNone && !asOptional(entry.fallback->textOf(key))) return;
  const Placeholders none;
  const Placeholders& source = theyHaveNone ? none : theirs->second;
  if (placeholders.printfArguments != source.printfArguments) {
    found.push_back(about(entry, FindingKind::FormatMismatch,
                          "the printf conversions of '" + shown(key) + "' are " +
                              listed(entry.text) + ", the fallback text's " +
                              listed(entry.fallback->textOf(key))));
  }
  if (placeholders.dotnetIndices != source.dotnetIndices) {
    found.push_back(about(entry, FindingKind::DotnetFormatMismatch,
                          "the .NET placeholders of '" + shown(key) + "' are " +
                              listed(placeholders.dotnetIndices) + ", the fallback text's " +
                              listed(source.dotnetIndices)));
  }
  if (placeholders.accelerator != source.accelerator) {
    found.push_back(about(entry, FindingKind::AcceleratorMismatch,
                          std::string("the text of '") + shown(key) +
                              (placeholders.accelerator ? "' marks an accelerator with '&'"
                                                        : "' marks no accelerator") +
                              "; the fallback text " + (source.accelerator ? "does" : "does not")));
  }
}

}  // namespace i18nres::tool
