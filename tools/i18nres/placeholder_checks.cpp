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
  if (!placeholders.printfProblem.empty()) {
    found.push_back(about(entry, FindingKind::InvalidFormat,
                          "printf cannot take the conversions of '" + shown(key) + "' (" +
                              listed(entry.text) + "): " + placeholders.printfProblem));
  }
  if (placeholders.accelerators > 1) {
    found.push_back(about(entry, FindingKind::SeveralAccelerators,
                          "the text of '" + shown(key) +
                              "' marks more than one accelerator with '&'; a menu item has "
                              "one (write '&&' for an ampersand)"));
  }
  const bool fallback = entry.language.empty() || entry.fallback == nullptr;
  const auto theirs =
      fallback ? entry.fallbackPlaceholders.end() : entry.fallbackPlaceholders.find(key);
  const bool theyHaveNone = theirs == entry.fallbackPlaceholders.end();
  // A text that String.Format takes (its own placeholders, or its fallback's, say so).
  if (placeholders.dotnetLoneBrace && (!placeholders.dotnetIndices.empty() ||
                                       (!theyHaveNone && !theirs->second.dotnetIndices.empty()))) {
    found.push_back(about(entry, FindingKind::InvalidFormat,
                          "the text of '" + shown(key) +
                              "' has a '{' or '}' that is no .NET placeholder, on which "
                              "String.Format throws (write '{{' and '}}')"));
  }
  if (fallback) return;
  if (theyHaveNone && !mine) return;  // neither has any
  if (theyHaveNone && !asOptional(entry.fallback->textOf(key))) return;
  const Placeholders none;
  const Placeholders& source = theyHaveNone ? none : theirs->second;
  // What printf cannot take is said above; what it can, it takes as the fallback text's.
  if (placeholders.printfProblem.empty() && source.printfProblem.empty() &&
      placeholders.printfArguments != source.printfArguments) {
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
  if ((placeholders.accelerators > 0) != (source.accelerators > 0)) {
    found.push_back(about(entry, FindingKind::AcceleratorMismatch,
                          std::string("the text of '") + shown(key) +
                              (placeholders.accelerators > 0 ? "' marks an accelerator with '&'"
                                                             : "' marks no accelerator") +
                              "; the fallback text " +
                              (source.accelerators > 0 ? "does" : "does not")));
  }
}

}  // namespace i18nres::tool
