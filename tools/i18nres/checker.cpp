#include "checker.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <set>

#include "encoding_forms.hpp"
#include "loader.hpp"
#include "observer.hpp"
#include "placeholders.hpp"
#include "reader.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// A finding of this kind at one line of one file.
Finding makeFinding(const std::string& file, std::size_t line, FindingKind kind,
                    std::string message) {
  Finding finding;
  finding.file = file;
  finding.line = line;
  finding.type = &findingType(kind);
  finding.message = std::move(message);
  return finding;
}

// The facts of a first reading that findings early in a file rest on.
struct FileFacts {
  std::size_t crLines = 0;  // texts that end in a CR
  std::size_t firstCrLine = 0;
};

// The first reading: which texts end in a CR, and which file each language comes from.
class FactGatherer : public LoadObserver {
 public:
  std::map<std::string, FileFacts> facts;     // by path
  std::map<std::string, std::string> fileOf;  // by language
  // The placeholders of the fallback language's texts that have any, by key.
  std::map<std::string, Placeholders, std::less<>> fallbackPlaceholders;

  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    current_ = outcome == FileOutcome::AlreadyLoaded ? nullptr : &facts[path];
    fallback_ = current_ != nullptr && language.empty();
    if (outcome != FileOutcome::AlreadyLoaded) fileOf.emplace(language, path);
  }
  void onEntry(const LinePlace& place, std::string_view key, std::string_view text,
               const ConvertedText& /*converted*/) override {
    if (fallback_ && mayHoldPlaceholders(text))
      fallbackPlaceholders.emplace(std::string(key), placeholdersOf(text));
    if (current_ == nullptr || text.empty() || text.back() != '\r') return;
    if (current_->crLines++ == 0) current_->firstCrLine = place.number;
  }

 private:
  FileFacts* current_ = nullptr;
  bool fallback_ = false;  // the current file is the fallback language's
};

// The conversions of a text, for people: "%s %d", or "none".
std::string listed(const std::vector<std::string>& conversions) {
  std::string list;
  for (const std::string& conversion : conversions) list += (list.empty() ? "" : " ") + conversion;
  return list.empty() ? "none" : list;
}

std::string listed(const std::set<unsigned>& indices) {
  std::string list;
  for (const unsigned index : indices)
    list += (list.empty() ? "{" : " {") + std::to_string(index) + "}";
  return list.empty() ? "none" : list;
}

// Turns what the loader reports into findings and summaries, and hands the findings to a
// sink in order: by file, then by line, the findings that rest on the first reading (CR LF
// line ends, missing keys) after those of their line that the reading itself makes.
class Collector : public LoadObserver {
 public:
  Collector(Report& report, FindingSink& sink, std::map<std::string, FileFacts> facts,
            std::map<std::string, std::vector<Finding>> late,
            std::map<std::string, Placeholders, std::less<>> fallbackPlaceholders)
      : report_(report),
        sink_(sink),
        lookalikes_(isGb2312(report.encoding)),
        facts_(std::move(facts)),
        late_(std::move(late)),
        fallbackPlaceholders_(std::move(fallbackPlaceholders)),
        fallback_(report.catalogue.findLanguage("")) {}

  void onPassedOver(const std::string& path) override { passedOver_.push_back(path); }

  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    endFile();
    while (!passedOver_.empty() && passedOver_.front() < path) passOver();
    started_ = true;
    file_ = path;
    pending_.clear();
    if (outcome != FileOutcome::AlreadyLoaded) {
      const FileFacts& facts = facts_[path];
      if (facts.crLines > 0) {
        Finding finding = makeFinding(path, facts.firstCrLine, FindingKind::CrLf,
                                      "CR LF line ends: " + plural(facts.crLines, "text") +
                                          (facts.crLines == 1 ? " ends" : " end") +
                                          " in a CR byte, which the host receives");
        finding.facts["texts"] = static_cast<std::int64_t>(facts.crLines);
        pending_.push_back(std::move(finding));
      }
      if (const auto late = late_.find(path); late != late_.end()) {
        for (Finding& finding : late->second) pending_.push_back(std::move(finding));
        late_.erase(late);
      }
      std::stable_sort(pending_.begin(), pending_.end(),
                       [](const Finding& a, const Finding& b) { return a.line < b.line; });
    }
    language_ = std::string(language);
    firstLine_.clear();
    ofLanguage_ = outcome != FileOutcome::AlreadyLoaded;
    if (outcome == FileOutcome::AlreadyLoaded) {
      add(1, FindingKind::LanguageAlreadyLoaded,
          "language '" + shown(language_) + "' is already loaded from " + shown(files_[language_]) +
              "; every entry of this file is dropped");
      return;
    }
    files_[language_] = path;
    summary().language = language_;
    summary().file = path;
    if (outcome == FileOutcome::CannotOpen) {
      add(1, FindingKind::CannotOpen,
          "cannot be opened; language '" + shown(language_) + "' is loaded with no texts");
    }
  }

  void onSkippedLine(const LinePlace& place, std::string_view bytes, LineKind kind) override {
    const std::size_t line = place.number;
    if (line == 1 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      const std::string_view rest = bytes.substr(kByteOrderMark.size());
      EntryLine hidden;
      if (!rest.empty() && rest.front() == '#') {
        // As fix decides: a mark that hides a key the file has again stays, for without it
        // the hidden entry would win.
        const LanguageTable* table = report_.catalogue.findLanguage(language_);
        const bool again =
            splitEntryLine(rest.substr(0, rest.find('\n')), hidden) == LineKind::Entry &&
            table != nullptr && asOptional(table->textOf(hidden.key));
        add(line, FindingKind::ByteOrderMarkHidesEntry,
            again ? "the line starts with a UTF-8 byte-order mark, which hides its entry '" +
                        shown(hidden.key) +
                        "'; the key comes again later, and the host gets that text: remove "
                        "the entry you do not want, then save the file without the mark"
                  : std::string("the line starts with a UTF-8 byte-order mark, which hides its "
                                "entry; save the file without it (i18nres fix does)"));
      } else {
        add(line, FindingKind::ByteOrderMark,
            "the file starts with a UTF-8 byte-order mark; an entry on this line would be hidden");
      }
      return;
    }
    if (kind == LineKind::NoEquals) {
      add(line, FindingKind::NoEquals,
          "the line starts with '#' but has no '='; it is not an entry");
      return;
    }
    std::size_t blanks = 0;
    while (blanks < bytes.size() && isBlank(bytes[blanks])) ++blanks;
    if (blanks > 0 && blanks < bytes.size() && bytes[blanks] == '#') {
      add(line, FindingKind::BlankBeforeHash, "blanks before '#': the line is not an entry");
    }
  }

  void onEntry(const LinePlace& place, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    const std::size_t line = place.number;
    const std::string keyText(key);
    firstLine_[keyText] = line;
    ++summary().entries;
    checkPlaceholders(line, keyText, text);
    if (handsOutChosenEncoding(converted.conversion)) {
      ++summary().converted;
      if (lookalikes_ && converted.conversion == Conversion::Converted)
        warnOfWindowsReading(line, keyText, text, converted.text);
      return;
    }
    ++summary().asRead;
    report_.handedOutAsRead.emplace(language_, keyText);
    explainUnconverted(line, keyText, text, converted);
  }

  void onDuplicate(const LinePlace& place, std::string_view key) override {
    const std::size_t line = place.number;
    const std::string keyText(key);
    Finding& finding = add(line, FindingKind::DuplicateKey,
                           "duplicate key '" + shown(keyText) + "'; the text of line " +
                               std::to_string(firstLine_[keyText]) + " wins");
    finding.key = keyText;
    finding.facts["winner"] = static_cast<std::int64_t>(firstLine_[keyText]);
  }

  // Ends the last file, and names the entries passed over after it.
  void finish() {
    endFile();
    while (!passedOver_.empty()) passOver();
  }

  // The summary gathered for a language while its file was read.
  LanguageSummary summaryOf(const std::string& language) { return summaries_[language]; }

 private:
  // Starts a finding at line of the current file; it goes to the sink when the next one
  // starts or the file ends, with what the caller adds to it meanwhile.
  Finding& add(std::size_t line, FindingKind kind, std::string message) {
    commit();
    building_ = makeFinding(file_, line, kind, std::move(message));
    return *building_;
  }

  // Hands the finding being built to the sink, after the first reading's findings of the
  // lines before it.
  void commit() {
    if (!building_) return;
    std::size_t late = 0;
    while (late < pending_.size() && pending_[late].line < building_->line) ++late;
    for (std::size_t i = 0; i < late; ++i) emit(std::move(pending_[i]));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(late));
    emit(std::move(*building_));
    building_.reset();
  }

  void emit(Finding finding) {
    ++(finding.severity() == Severity::Error ? report_.errors : report_.warnings);
    sink_.add(std::move(finding));
  }

  // Every finding of the current file, then the end of it.
  void endFile() {
    if (!started_) return;
    commit();
    for (Finding& finding : pending_) emit(std::move(finding));
    pending_.clear();
    sink_.endOfFile(file_, ofLanguage_ ? &summaries_[language_] : nullptr);
    started_ = false;
  }

  // The first name passed over that is still to be told.
  void passOver() {
    const std::string path = passedOver_.front();
    passedOver_.pop_front();
    emit(makeFinding(path, 1, FindingKind::NotAFile,
                     "not a regular file (a directory, a FIFO or a device), so the library "
                     "passes it over: its language is not loaded"));
    sink_.endOfFile(path, nullptr);
  }

  // The text is not UTF-8 from offset on.
  Finding& addMalformed(std::size_t line, const std::string& prefix, std::size_t offset) {
    Finding& finding =
        add(line, FindingKind::MalformedUtf8,
            prefix + "malformed UTF-8 at byte offset " + std::to_string(offset) + " of the text");
    finding.facts["offset"] = static_cast<std::int64_t>(offset);
    return finding;
  }

  LanguageSummary& summary() { return summaries_[language_]; }

  // Counts, once per text, each character of text that the encoding lacks.
  void countLackedCharacters(std::string_view text) {
    std::set<char32_t> lacked;
    for (std::size_t i = 0; i < text.size();) {
      const auto decoded = decodeUtf8(text, i);
      if (!decoded) {
        ++i;
        continue;
      }
      if (decoded->first >= 0x80 && !hasForm(decoded->first, report_.encoding))
        lacked.insert(decoded->first);
      i += decoded->second;
    }
    for (const char32_t c : lacked) ++summary().lackedCharacters[c];
  }

  // A GB2312 text that a code-page-936 Windows shows otherwise than the file has it: some
  // GB2312 codes are other characters there (A1A4 is U+30FB in GB2312, U+00B7 to Windows).
  void warnOfWindowsReading(std::size_t line, const std::string& key, std::string_view text,
                            std::string_view gb2312) {
    const std::optional<std::string> shownThere = convertAll("UTF-8", "CP936", gb2312);
    if (!shownThere || *shownThere == text) return;
    // The first character that differs, for the message.
    std::size_t at = 0;
    while (at < text.size() && at < shownThere->size() && text[at] == (*shownThere)[at]) ++at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    const auto written = decodeUtf8(text, at);
    const auto shownAs = decodeUtf8(*shownThere, at);
    if (!written || !shownAs) return;
    Finding& finding =
        add(line, FindingKind::WindowsShowsOtherwise,
            "the text of '" + shown(key) + "' goes out in GB2312, where " +
                codePointName(written->first) + " has a code that a code-page-936 Windows " +
                "shows as " + codePointName(shownAs->first));
    finding.key = key;
    finding.facts["codePoint"] = written->first;
    finding.facts["shownCodePoint"] = shownAs->first;
  }

  // Explains a character that has no form in the encoding, or malformed UTF-8 at offset.
  Finding& explainNoForm(std::size_t line, const std::string& key, std::string_view text,
                         const std::string& prefix, std::size_t offset) {
    const auto decoded = decodeUtf8(text, offset);
    if (!decoded) return addMalformed(line, prefix, offset);
    const std::size_t column =
        utf8Characters("#" + key + "=") + utf8Characters(text.substr(0, offset)) + 1;
    const std::string character = shown(text.substr(offset, decoded->second));
    std::string message = prefix + codePointName(decoded->first) + " at column " +
                          std::to_string(column) + " has no " + report_.encoding + " form";
    const std::optional<Lookalike> lookalike =
        lookalikes_ ? gb2312Lookalike(decoded->first) : std::nullopt;
    if (lookalike) {
      message +=
          "; GB2312 has " + lookalikeName(*lookalike) + ", which Windows shows as '" + character +
          "'; " +
          (fixLookalikes(text) ? "i18nres fix writes it"
                               : "the text holds more that GB2312 lacks, so i18nres fix leaves it");
    }
    Finding& finding = add(line, FindingKind::NoForm, message);
    countLackedCharacters(text);
    finding.facts["codePoint"] = decoded->first;
    finding.facts["column"] = static_cast<std::int64_t>(column);
    if (lookalike) finding.facts["suggestedCodePoint"] = lookalike->codePoint;
    return finding;
  }

  // Explains a text whose converted form is too long.
  Finding& explainTooLong(std::size_t line, std::string_view text, const std::string& prefix) {
    if (const std::optional<std::size_t> length = encodedLength(text, report_.encoding)) {
      Finding& finding =
          add(line, FindingKind::TooLong,
              prefix + "its " + report_.encoding + " form is " + std::to_string(*length) +
                  " bytes, more than " + std::to_string(kMostEncodedBytes));
      finding.facts["length"] = static_cast<std::int64_t>(*length);
      return finding;
    }
    // The converter gave up at the limit before it reached what cannot convert.
    return add(line, FindingKind::TooLong,
               prefix + "it is more than " + std::to_string(kMostEncodedBytes) + " bytes in " +
                   report_.encoding + ", and further on it holds what it cannot represent");
  }

  void explainUnconverted(std::size_t line, const std::string& key, std::string_view text,
                          const ConvertedText& converted) {
    const std::string prefix = "the text of '" + shown(key) + "' is handed out unconverted: ";
    const std::size_t offset = converted.stopOffset;
    Finding* finding = nullptr;
    switch (converted.conversion) {
      case Conversion::Unconvertible:
        finding = &explainNoForm(line, key, text, prefix, offset);
        break;
      case Conversion::Incomplete:
        if (!isCutShortSequence(text.substr(offset))) {
          finding = &addMalformed(line, prefix, offset);
          break;
        }
        finding = &add(line, FindingKind::TruncatedUtf8,
                       prefix + "truncated UTF-8 sequence at byte offset " +
                           std::to_string(offset) + " of the text");
        finding->facts["offset"] = static_cast<std::int64_t>(offset);
        break;
      case Conversion::TooLong:
        finding = &explainTooLong(line, text, prefix);
        break;
      case Conversion::NoConverter:
        finding = &add(
            line, FindingKind::NotConverted,
            prefix + "the conversion from UTF-8 to " + report_.encoding + " could not be opened");
        break;
      case Conversion::Irreversible:
        finding = &add(line, FindingKind::NotConverted,
                       prefix +
                           "the converter would have put a substitute in place of a "
                           "character, so the text is kept as it was read");
        break;
      case Conversion::Unchanged:
      case Conversion::Converted:
        return;  // handed out converted: nothing to explain
    }
    finding->key = key;
  }

  // What a host fills into the text, against the fallback text of its key: a printf, .NET
  // or accelerator difference, and a positional conversion in any text.
  void checkPlaceholders(std::size_t line, const std::string& key, std::string_view text) {
    const bool mine = mayHoldPlaceholders(text);
    const Placeholders found = mine ? placeholdersOf(text) : Placeholders{};
    if (found.positional) {
      Finding& finding = add(line, FindingKind::PositionalFormat,
                             "the text of '" + shown(key) + "' has a positional conversion (" +
                                 listed(found.printfConversions) +
                                 "), which MSVC's printf refuses but for its _p forms");
      finding.key = key;
    }
    if (language_.empty() || fallback_ == nullptr) return;
    const auto theirs = fallbackPlaceholders_.find(key);
    if (theirs == fallbackPlaceholders_.end() && !mine) return;  // neither has any
    if (theirs == fallbackPlaceholders_.end() && !asOptional(fallback_->textOf(key))) return;
    const Placeholders none;
    const Placeholders& source = theirs == fallbackPlaceholders_.end() ? none : theirs->second;
    if (found.printfArguments != source.printfArguments) {
      Finding& finding = add(line, FindingKind::FormatMismatch,
                             "the printf conversions of '" + shown(key) + "' are " +
                                 listed(found.printfConversions) + ", the fallback text's " +
                                 listed(source.printfConversions));
      finding.key = key;
    }
    if (found.dotnetIndices != source.dotnetIndices) {
      Finding& finding =
          add(line, FindingKind::DotnetFormatMismatch,
              "the .NET placeholders of '" + shown(key) + "' are " + listed(found.dotnetIndices) +
                  ", the fallback text's " + listed(source.dotnetIndices));
      finding.key = key;
    }
    if (found.accelerator != source.accelerator) {
      Finding& finding = add(
          line, FindingKind::AcceleratorMismatch,
          std::string("the text of '") + shown(key) +
              (found.accelerator ? "' marks an accelerator with '&'" : "' marks no accelerator") +
              "; the fallback text " + (source.accelerator ? "does" : "does not"));
      finding.key = key;
    }
  }

  Report& report_;
  FindingSink& sink_;
  bool lookalikes_;                                   // the GB2312 lookalike hints apply
  std::map<std::string, FileFacts> facts_;            // by path, from the first reading
  std::map<std::string, std::vector<Finding>> late_;  // by path: findings of the first reading
  std::deque<std::string> passedOver_;                // in name order, still to be told
  bool started_ = false;                              // a file is under way
  bool ofLanguage_ = false;                           // and it holds its language's texts
  std::string file_;
  std::string language_;
  std::vector<Finding> pending_;  // the current file's findings of the first reading, by line
  std::optional<Finding> building_;
  std::map<std::string, std::size_t> firstLine_;
  std::map<std::string, std::string> files_;
  std::map<std::string, LanguageSummary> summaries_;
  std::map<std::string, Placeholders, std::less<>> fallbackPlaceholders_;  // from the first reading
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

std::size_t Report::count(Severity severity) const {
  return severity == Severity::Error ? errors : warnings;
}

std::vector<std::string_view> missingKeys(const std::vector<std::string>& allKeys,
                                          const LanguageTable& table, std::size_t most) {
  std::vector<std::string_view> missing;
  for (auto key = allKeys.begin(); key != allKeys.end() && missing.size() < most; ++key) {
    if (!asOptional(table.textOf(*key))) missing.emplace_back(*key);
  }
  return missing;
}

Report inspectDirectory(const std::string& directory, const std::string& encoding,
                        FindingSink& sink) {
  Report report;
  report.encoding = encoding;
  report.catalogue.setEncoding(encoding);
  FactGatherer gatherer;
  loadLanguageDirectory(report.catalogue, directory, &gatherer);

  std::set<std::string> allKeys;
  for (const auto& [language, table] : report.catalogue.languages()) {
    for (std::string_view key : table.keys()) allKeys.emplace(key);
  }
  report.allKeys.assign(allKeys.begin(), allKeys.end());
  // The keys each language lacks, at the first line of its file.
  std::map<std::string, std::vector<Finding>> late;
  for (const auto& [language, table] : report.catalogue.languages()) {
    const std::size_t missing = allKeys.size() - table.size();  // its keys are in the union
    if (language.empty() || missing == 0) continue;
    std::string list;
    for (std::string_view key : missingKeys(report.allKeys, table, kMissingKeysShown))
      list += (list.empty() ? ": " : ", ") + shown(key);
    if (missing > kMissingKeysShown)
      list += " and " + std::to_string(missing - kMissingKeysShown) + " more";
    const std::string& file = gatherer.fileOf[language];
    Finding finding = makeFinding(file, 1, FindingKind::MissingKeys,
                                  plural(missing, "key") + " of other languages " +
                                      (missing == 1 ? "is" : "are") + " missing from '" +
                                      shown(language) + "' (a lookup there gives null)");
    finding.detail = list;
    finding.facts["missing"] = static_cast<std::int64_t>(missing);
    late[file].push_back(std::move(finding));
  }
  // The keys each language has that the fallback lacks: the program no longer asks for them.
  if (const LanguageTable* fallback = report.catalogue.findLanguage(""); fallback != nullptr) {
    for (const auto& [language, table] : report.catalogue.languages()) {
      if (language.empty()) continue;
      std::size_t count = 0;
      std::string list;  // the first few, in key order
      for (std::string_view key : table.keys()) {
        if (asOptional(fallback->textOf(key))) continue;
        if (++count <= kMissingKeysShown) list += (list.empty() ? ": " : ", ") + shown(key);
      }
      if (count == 0) continue;
      if (count > kMissingKeysShown)
        list += " and " + std::to_string(count - kMissingKeysShown) + " more";
      const std::string& file = gatherer.fileOf[language];
      Finding finding = makeFinding(file, 1, FindingKind::NotInFallback,
                                    plural(count, "key") + " of '" + shown(language) + "' " +
                                        (count == 1 ? "is" : "are") +
                                        " not in the fallback language, whose keys are the "
                                        "program's (export makes them obsolete)");
      finding.detail = list;
      finding.facts["keys"] = static_cast<std::int64_t>(count);
      late[file].push_back(std::move(finding));
    }
  }

  // The second reading, for the findings, into a catalogue of its own.
  Collector collector(report, sink, std::move(gatherer.facts), std::move(late),
                      std::move(gatherer.fallbackPlaceholders));
  {
    Catalogue again;
    again.setEncoding(encoding);
    loadLanguageDirectory(again, directory, &collector);
  }
  collector.finish();
  for (const auto& [language, table] : report.catalogue.languages()) {
    LanguageSummary summary = collector.summaryOf(language);
    summary.language = language;
    summary.unionSize = allKeys.size();
    summary.missing = allKeys.size() - table.size();
    report.languages.push_back(std::move(summary));
  }
  return report;
}

Report inspectDirectory(const std::string& directory, const std::string& encoding) {
  std::vector<Finding> findings;
  KeepInReport keep(findings);
  Report report = inspectDirectory(directory, encoding, keep);
  report.findings = std::move(findings);
  return report;
}

}  // namespace i18nres::tool
