/*
 * Reads a resource directory twice and turns what the loader reports into ordered findings and one
 * summary per language. The first reading fills the report's catalogue and gathers the facts that
 * findings rest on; the second loads into a temporary catalogue while an observer makes the
 * findings and queues them file by file. That observer keeps the current file and language between
 * callbacks, so a file's callback has to come before those of its lines, and a closing call has to
 * follow the last file. The traces of both readings are then compared, and the summaries completed
 * with their missing-key counts.
 */
#include "checker.hpp"

#include <deque>

#include "encoding_forms.hpp"
#include "entry_checks.hpp"
#include "finding_queue.hpp"
#include "first_reading.hpp"
#include "loader.hpp"
#include "observer.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// The second reading: turns what the loader reports into findings and summaries, and hands
// the findings to the queue, which sends them on in order with the first reading's.
class Collector : public LoadObserver {
 public:
  // The report must already hold the first reading's results: its encoding decides on the
  // lookalike hints, and fallback_ points into its catalogue, which the second reading leaves
  // alone.
  Collector(Report& report, FindingSink& sink, FirstReading first)
      : report_(report),
        queue_(report, sink),
        lookalikes_(isGb2312(report.encoding)),
        first_(std::move(first)),
        fallback_(report.catalogue.findLanguage("")) {}

  void onPassedOver(const std::string& path) override { passedOver_.push_back(path); }

  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    // The previous file is closed while file_, language_ and ofLanguage_ still describe it. Names
    // passed over that sort before path follow, so the order by name holds: with "b" waiting, the
    // arrival of "c" tells "b" first.
    endFile();
    while (!passedOver_.empty() && passedOver_.front() < path) passOver();
    started_ = true;
    file_ = path;
    language_ = std::string(language);
    firstLine_.clear();
    const auto facts = first_.facts.find(path);
    repeated_ = facts != first_.facts.end() ? &facts->second.repeatedKeys : nullptr;
    ofLanguage_ = outcome != FileOutcome::AlreadyLoaded;
    // This branch returns before files_ and the summary are touched, so both keep describing the
    // file that gave the language first. With ofLanguage_ false, endFile passes no summary for
    // this one.
    if (outcome == FileOutcome::AlreadyLoaded) {
      queue_.startFile({});
      queue_.add(makeFinding(path, 1, FindingKind::LanguageAlreadyLoaded,
                             "language '" + shown(language_) + "' is already loaded from " +
                                 shown(files_[language_]) +
                                 "; every entry of this file is dropped"));
      return;
    }
    queue_.startFile(earlyFindings(path));
    files_[language_] = path;
    summary().language = language_;
    summary().file = path;
    // The language still gets a summary, with its counts at zero, because the loader holds it as a
    // language without texts.
    if (outcome == FileOutcome::CannotOpen) {
      queue_.add(makeFinding(
          path, 1, FindingKind::CannotOpen,
          "cannot be opened; language '" + shown(language_) + "' is loaded with no texts"));
    }
  }

  void onSkippedLine(const LinePlace& place, std::string_view bytes, LineKind kind) override {
    std::vector<Finding> found;
    // The table comes from the first reading, so it also knows keys that stand further down in
    // this file.
    checkSkippedLine(file_, place.number, bytes, kind, report_.catalogue.findLanguage(language_),
                     found);
    for (Finding& finding : found) queue_.add(std::move(finding));
  }

  void onEntry(const LinePlace& place, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    const std::string keyText(key);
    // Only keys known to repeat have their line kept, so the map stays small in a large file.
    // onDuplicate reads the line back from here.
    if (repeated_ != nullptr && repeated_->count(key) != 0) firstLine_[keyText] = place.number;
    LanguageSummary& counts = summary();
    ++counts.entries;
    // An entry adds to exactly one of the two counts, so entries equals converted plus asRead.
    if (handsOutChosenEncoding(converted.conversion)) {
      ++counts.converted;
    } else {
      ++counts.asRead;
      report_.handedOutAsRead.emplace(language_, keyText);
    }
    EntryContext entry{report_,
                       file_,
                       language_,
                       place.number,
                       keyText,
                       text,
                       converted,
                       lookalikes_,
                       fallback_,
                       first_.fallbackPlaceholders,
                       first_.fallbackLengths,
                       counts};
    std::vector<Finding> found;
    // The checks run in table order and share one list, so an entry's findings reach the queue in
    // that same order.
    for (const EntryCheck check : kEntryChecks) check(entry, found);
    for (Finding& finding : found) queue_.add(std::move(finding));
  }

  void onDuplicate(const LinePlace& place, std::string_view key) override {
    const std::string keyText(key);
    const std::size_t winner = firstLine_[keyText];
    Finding finding = makeFinding(file_, place.number, FindingKind::DuplicateKey,
                                  "duplicate key '" + shown(keyText) + "'; the text of line " +
                                      std::to_string(winner) + " wins");
    finding.key = keyText;
    finding.facts["winner"] = static_cast<std::int64_t>(winner);
    queue_.add(std::move(finding));
  }

  // Ends the last file, and names the entries passed over after it.
  void finish() {
    // The last file has to end before the leftover names are told: they did not sort before it, or
    // onFile would have told them already.
    endFile();
    while (!passedOver_.empty()) passOver();
  }

  // The summary gathered for a language while its file was read.
  LanguageSummary summaryOf(const std::string& language) { return summaries_[language]; }

 private:
  // The findings of the first reading at path: CR LF line ends, and what rests on every file.
  std::vector<Finding> earlyFindings(const std::string& path) {
    std::vector<Finding> early;
    // A path without facts gets an empty record here instead of failing.
    const FileFacts& facts = first_.facts[path];
    if (facts.crLines > 0) {
      Finding finding = makeFinding(path, facts.firstCrLine, FindingKind::CrLf,
                                    "CR LF line ends: " + plural(facts.crLines, "text") +
                                        (facts.crLines == 1 ? " ends" : " end") +
                                        " in a CR byte, which the host receives");
      finding.facts["texts"] = static_cast<std::int64_t>(facts.crLines);
      early.push_back(std::move(finding));
    }
    // These findings are moved out and their map node is erased, so they are handed over once and
    // their memory goes as the reading advances.
    if (const auto found = first_.findings.find(path); found != first_.findings.end()) {
      for (Finding& finding : found->second) early.push_back(std::move(finding));
      first_.findings.erase(found);
    }
    return early;
  }

  // Every finding of the current file, then the end of it.
  void endFile() {
    // Makes the call harmless before the first file and after a file that is already closed, so
    // onFile and finish can both make it unconditionally.
    if (!started_) return;
    queue_.endFile(file_, ofLanguage_ ? &summaries_[language_] : nullptr);
    started_ = false;
  }

  // The first name passed over that is still to be told.
  void passOver() {
    // A copy is needed, since pop_front destroys the string that front refers to.
    const std::string path = passedOver_.front();
    passedOver_.pop_front();
    queue_.startFile({});
    queue_.add(makeFinding(path, 1, FindingKind::NotAFile,
                           "not a regular file (a directory, a FIFO or a device), so the library "
                           "passes it over: its language is not loaded"));
    queue_.endFile(path, nullptr);
  }

  LanguageSummary& summary() { return summaries_[language_]; }

  Report& report_;
  FindingQueue queue_;
  bool lookalikes_;                     // the GB2312 lookalike hints apply
  FirstReading first_;                  // what the findings rest on
  std::deque<std::string> passedOver_;  // in name order, still to be told
  bool started_ = false;                // a file is under way
  bool ofLanguage_ = false;             // and it holds its language's texts
  std::string file_;
  std::string language_;
  // The first line of each key of the file that the first reading found repeated.
  std::map<std::string, std::size_t> firstLine_;
  const std::set<std::string, std::less<>>* repeated_ = nullptr;
  std::map<std::string, std::string> files_;
  std::map<std::string, LanguageSummary> summaries_;
  const LanguageTable* fallback_;  // the fallback language, if a file gives it
};

// Keeps the findings in the report.
class KeepInReport : public FindingSink {
 public:
  explicit KeepInReport(std::vector<Finding>& findings) : findings_(findings) {}
  void add(Finding finding) override { findings_.push_back(std::move(finding)); }

 private:
  std::vector<Finding>& findings_;
};

}  // namespace

// Reads the stored totals rather than counting findings, which stays empty when a sink took them.
std::size_t Report::count(Severity severity) const {
  return severity == Severity::Error ? errors : warnings;
}

// Each key looked at is either held by the table or added to the result, which bounds the walk.
// With wanted keys a, b, c, d, a table holding only b and most = 2, it takes a, passes b, takes c
// and stops before d.
std::vector<std::string_view> missingKeys(const std::vector<std::string_view>& wantedKeys,
                                          const LanguageTable& table, std::size_t most) {
  std::vector<std::string_view> missing;
  for (auto key = wantedKeys.begin(); key != wantedKeys.end() && missing.size() < most; ++key) {
    if (!asOptional(table.textOf(*key))) missing.emplace_back(*key);
  }
  return missing;
}

std::size_t missingCount(const Report& report, const LanguageTable& table) {
  const LanguageTable* fallback = report.catalogue.findLanguage("");
  // Without a fallback, wantedKeys is the union of all languages' keys, so a subtraction is
  // enough: 10 wanted and 7 held leave 3. The unsigned result relies on the table having no key
  // outside that union.
  if (!report.wantedFromFallback || fallback == nullptr) {
    return report.wantedKeys.size() - table.size();  // its keys are among them
  }
  // Here a table can hold keys the fallback lacks, and these must not hide missing ones. With 10
  // wanted keys and a table of 8, of which 2 are not in the fallback, held is 6 and 4 are missing.
  std::size_t held = 0;
  for (std::string_view key : table.keys()) held += asOptional(fallback->textOf(key)) ? 1 : 0;
  return report.wantedKeys.size() - held;
}

Report inspectDirectory(const std::string& directory, const std::string& encoding,
                        FindingSink& sink, const std::vector<LengthLimit>& limits) {
  Report report;
  report.encoding = encoding;
  report.lengthLimits = limits;
  report.catalogue.setEncoding(encoding);
  FirstReading first = readFirst(report, directory);
  // Copied out now, because the next line moves first into the collector.
  const ReadingTrace firstTrace = first.trace;
  Collector collector(report, sink, std::move(first));
  {
    // The second reading, for the findings, into a catalogue of its own.
    Catalogue again;
    // The same encoding as in the first reading, so that the conversions reported match the texts
    // in report.catalogue. That catalogue must not change now: wantedKeys holds views of its keys.
    again.setEncoding(encoding);
    ReadingTrace secondTrace;
    BothObservers observers(secondTrace, collector);
    loadLanguageDirectory(again, directory, &observers);
    report.changedWhileRead = firstTrace.firstDifference(secondTrace);
  }
  // Has to come after the load: without it the last file would not be closed, nor the names after
  // it told.
  collector.finish();
  for (const auto& [language, table] : report.catalogue.languages()) {
    // A language for which the second reading saw no file yields an empty summary, hence the name
    // is set again here.
    LanguageSummary summary = collector.summaryOf(language);
    summary.language = language;
    summary.wanted = report.wantedKeys.size();
    summary.missing = missingCount(report, table);
    report.languages.push_back(std::move(summary));
  }
  return report;
}

Report inspectDirectory(const std::string& directory, const std::string& encoding) {
  std::vector<Finding> findings;
  // The findings gather in a local vector, since the report is only created inside the call; they
  // move into it afterwards. The limits keep their default, an empty list.
  KeepInReport keep(findings);
  Report report = inspectDirectory(directory, encoding, keep);
  report.findings = std::move(findings);
  return report;
}

}  // namespace i18nres::tool
