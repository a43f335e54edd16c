/*
 * Loads the directory once with an observer attached, then compares the languages' keys, which
 * needs all of them loaded. The observer fills the facts by file and the path of each language
 * during the load. readFirst next settles the wanted keys, and only then do the two find functions
 * run: they read those keys and the recorded paths, and file their findings under the path they
 * belong to. Everything gathered goes back in one FirstReading, while the catalogue and wanted
 * keys stay in the report.
 */
#include "first_reading.hpp"

#include <algorithm>

#include <set>

#include "entry_checks.hpp"
#include "loader.hpp"
#include "observer.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// Notes which texts end in a CR, which file each language comes from, and the fallback
// language's placeholders.
class FactGatherer : public LoadObserver {
 public:
  FactGatherer(FirstReading& reading, bool lengths) : reading_(reading), lengths_(lengths) {}

  // Sets the state that the later callbacks for this file rely on. A file whose language is
  // already loaded gets a null current_, so its entries and duplicates leave no facts, and fileOf
  // keeps the path of the file that did load. The pointer into facts stays good as more files are
  // added, since a std::map does not move its elements.
  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    current_ = outcome == FileOutcome::AlreadyLoaded ? nullptr : &reading_.facts[path];
    fallback_ = current_ != nullptr && language.empty();
    if (outcome != FileOutcome::AlreadyLoaded) reading_.fileOf.emplace(language, path);
  }
  void onDuplicate(const LinePlace& /*place*/, std::string_view key) override {
    if (current_ != nullptr) current_->repeatedKeys.emplace(key);
  }
  void onEntry(const LinePlace& place, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    // The fallback's facts are noted before the CR test below, which returns early for a text that
    // does not end in a CR.
    if (fallback_ && mayHoldPlaceholders(text))
      reading_.fallbackPlaceholders.emplace(std::string(key), placeholdersOf(text));
    if (fallback_ && lengths_) reading_.fallbackLengths.emplace(key, lengthOf(text, converted));
    if (current_ == nullptr || text.empty() || text.back() != '\r') return;
    if (current_->crLines++ == 0) current_->firstCrLine = place.number;
  }

 private:
  FirstReading& reading_;
  FileFacts* current_ = nullptr;
  bool fallback_ = false;  // the current file is the fallback language's
  bool lengths_;           // to note the fallback texts' lengths
};

// The keys each language lacks, at the first line of its file.
void findMissingKeys(const Report& report, FirstReading& reading) {
  for (const auto& [language, table] : report.catalogue.languages()) {
    const std::size_t missing = missingCount(report, table);
    if (language.empty() || missing == 0) continue;
    std::string list;
    // The list is capped but the count is not. Were kMissingKeysShown 3, five missing keys would
    // give the first three after ": " and then " and 2 more".
    for (std::string_view key : missingKeys(report.wantedKeys, table, kMissingKeysShown))
      list += (list.empty() ? ": " : ", ") + shown(key);
    if (missing > kMissingKeysShown)
      list += " and " + std::to_string(missing - kMissingKeysShown) + " more";
    // Relies on onFile having recorded the language: operator[] would add an empty path for one it
    // had not seen.
    const std::string& file = reading.fileOf[language];
    Finding finding = makeFinding(
        file, 1, FindingKind::MissingKeys,
        plural(missing, "key") +
            (report.wantedFromFallback ? " of the fallback language " : " of other languages ") +
            (missing == 1 ? "is" : "are") + " missing from '" + shown(language) +
            "' (a lookup there gives null)");
    finding.detail = list;
    finding.facts["missing"] = static_cast<std::int64_t>(missing);
    reading.findings[file].push_back(std::move(finding));
  }
}

// The keys each language has that the fallback lacks: the program no longer asks for them.
void findKeysNotInFallback(const Report& report, FirstReading& reading) {
  const LanguageTable* fallback = report.catalogue.findLanguage("");
  // With no fallback language there is nothing to compare with; the wanted keys then come from all
  // the languages together.
  if (fallback == nullptr) return;
  for (const auto& [language, table] : report.catalogue.languages()) {
    if (language.empty()) continue;
    std::size_t count = 0;
    std::string list;  // the first few, in key order
    for (std::string_view key : table.keys()) {
      if (asOptional(fallback->textOf(key))) continue;
      // The increment has to come before the comparison, so that keys past the limit are still
      // counted for the message.
      if (++count <= kMissingKeysShown) list += (list.empty() ? ": " : ", ") + shown(key);
    }
    if (count == 0) continue;
    if (count > kMissingKeysShown)
      list += " and " + std::to_string(count - kMissingKeysShown) + " more";
    const std::string& file = reading.fileOf[language];
    Finding finding = makeFinding(file, 1, FindingKind::NotInFallback,
                                  plural(count, "key") + " of '" + shown(language) + "' " +
                                      (count == 1 ? "is" : "are") +
                                      " not in the fallback language, whose keys are the "
                                      "program's (export makes them obsolete)");
    finding.detail = list;
    finding.facts["keys"] = static_cast<std::int64_t>(count);
    reading.findings[file].push_back(std::move(finding));
  }
}

}  // namespace

FirstReading readFirst(Report& report, const std::string& directory) {
  FirstReading reading;
  FactGatherer gatherer(reading, !report.lengthLimits.empty());
  BothObservers observers(reading.trace, gatherer);
  loadLanguageDirectory(report.catalogue, directory, &observers);
  // Views of the tables' own keys, sorted once: a copy of each, in a set, cost several
  // times the file's size.
  std::vector<std::string_view>& wanted = report.wantedKeys;
  // The views point into the catalogue's tables, so wantedKeys holds only while those tables stay
  // as they are.
  if (const LanguageTable* fallback = report.catalogue.findLanguage("")) {
    wanted = fallback->keys();  // sorted, each once
    report.wantedFromFallback = true;
  } else {
    for (const auto& [language, table] : report.catalogue.languages()) {
      const std::vector<std::string_view> keys = table.keys();
      wanted.insert(wanted.end(), keys.begin(), keys.end());
    }
    // std::unique drops only equal neighbours, so the sort must come first: a, b from one language
    // and b, c from another become a, b, b, c and then a, b, c.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  }
  wanted.shrink_to_fit();
  findMissingKeys(report, reading);
  findKeysNotInFallback(report, reading);
  return reading;
}

}  // namespace i18nres::tool
