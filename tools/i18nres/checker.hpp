// The checker: loads a directory exactly as the library does and says what it passes over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "findings.hpp"
#include "length_limit.hpp"

namespace i18nres::tool {

// One problem at one line of one file, with the facts that explain it.
struct Finding {
  std::string file;
  std::size_t line = 0;
  const FindingType* type = nullptr;          // its row in the table of findings
  std::string message;                        // for people
  std::string detail;                         // for people, after the message: a list that
                                              // the JSON report gives on its own
  std::string key;                            // the entry's key, where there is one
  std::map<std::string, std::int64_t> facts;  // line numbers, offsets, lengths, code points
  const char* code() const noexcept { return type->code; }
  Severity severity() const noexcept { return type->severity; }
};

// A finding of this kind at one line of one file.
inline Finding makeFinding(const std::string& file, std::size_t line, FindingKind kind,
                           std::string message) {
  Finding finding;
  finding.file = file;
  finding.line = line;
  finding.type = &findingType(kind);
  finding.message = std::move(message);
  return finding;
}

// What one language ends up with.
struct LanguageSummary {
  std::string language;
  std::string file;
  std::size_t entries = 0;
  std::size_t converted = 0;  // handed out in the chosen encoding
  std::size_t asRead = 0;     // handed out as read (UTF-8 or raw bytes)
  std::size_t missing = 0;    // keys of wantedKeys that this one lacks
  // The characters the encoding lacks that its unconverted texts use: in how many texts each.
  std::map<char32_t, std::size_t> lackedCharacters;
  std::size_t wanted = 0;  // keys it is measured against: wantedKeys
  double coverage() const { return wanted == 0 ? 100.0 : 100.0 * (wanted - missing) / wanted; }
};

// Where findings go as an inspection makes them: in order, by file (as the library loads
// them, with the names it passes over among them) and then by line, each finding once.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void add(Finding finding) = 0;
  // Every finding of file has been added; summary is its language's, or null for a file
  // that gives no language of its own (passed over, or its language loaded already).
  virtual void endOfFile(const std::string& /*file*/, const LanguageSummary* /*summary*/) {}
};

struct Report {
  std::string encoding{kDefaultEncoding};  // the one the texts were converted to
  // The findings, when no sink took them; in the order a sink gets them.
  std::vector<Finding> findings;
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::vector<LanguageSummary> languages;  // in language order
  Catalogue catalogue;                     // what the library would hold
  // The language and key of each text that is handed out as read.
  std::set<std::pair<std::string, std::string>> handedOutAsRead;
  // The keys every language is measured against, sorted, each once: the fallback language's,
  // which are the program's, or every language's where there is no fallback. Views of
  // catalogue's own, which change no more. A key that only other languages hold is then
  // not-in-fallback there, not missing from the rest.
  std::vector<std::string_view> wantedKeys;
  bool wantedFromFallback = false;
  // A file that the two readings found different (changed, added or removed in between),
  // or "" when they read the same: then the findings and the summary describe other files.
  std::string changedWhileRead;
  std::vector<LengthLimit> lengthLimits;  // as i18nres.ini gives them
  std::size_t count(Severity severity) const;
};

// The first (at most) most keys of wantedKeys that table lacks, in order. It looks at no
// more than table.size() + most keys, so a few per language cost little whatever their
// number.
std::vector<std::string_view> missingKeys(const std::vector<std::string_view>& wantedKeys,
                                          const LanguageTable& table, std::size_t most);

// How many keys of report.wantedKeys table lacks.
std::size_t missingCount(const Report& report, const LanguageTable& table);

// How many missing keys a warning names; list and the JSON report give them all.
constexpr std::size_t kMissingKeysShown = 10;

// Loads directory as loadI18nResources does and reports on it, its findings into sink as
// they are made: the report keeps none of them, so that its memory is what the library
// would keep, whatever the number of findings. The directory is read twice: once for the
// facts that findings early in a file rest on (keys that other files hold, CR LF line
// ends), once for the findings.
// limits are i18nres.ini's lengths, which the texts are held to.
Report inspectDirectory(const std::string& directory, const std::string& encoding,
                        FindingSink& sink, const std::vector<LengthLimit>& limits = {});
// The same, the findings kept in the report.
Report inspectDirectory(const std::string& directory,
                        const std::string& encoding = std::string(kDefaultEncoding));

}  // namespace i18nres::tool
