#include "checker.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

#include "encoding_forms.hpp"
#include "loader.hpp"
#include "observer.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

std::string plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// Adds a finding of this kind at one line of one file.
Finding& addFinding(Report& report, const std::string& file, std::size_t line, FindingKind kind,
                    std::string message) {
  Finding finding;
  finding.file = file;
  finding.line = line;
  finding.type = &findingType(kind);
  finding.message = std::move(message);
  report.findings.push_back(std::move(finding));
  return report.findings.back();
}

// Turns what the loader reports into findings and summaries.
class Collector : public LoadObserver {
 public:
  explicit Collector(Report& report) : report_(report), lookalikes_(isGb2312(report.encoding)) {}

  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    file_ = path;
    language_ = std::string(language);
    firstLine_.clear();
    crLines_ = 0;
    firstCrLine_ = 0;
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

  void onPassedOver(const std::string& path) override {
    addFinding(report_, path, 1, FindingKind::NotAFile,
               "not a regular file (a directory, a FIFO or a device), so the library passes it "
               "over: its language is not loaded");
  }

  void onSkippedLine(const LinePlace& place, std::string_view bytes, LineKind kind) override {
    const std::size_t line = place.number;
    if (line == 1 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      const std::string_view rest = bytes.substr(kByteOrderMark.size());
      if (!rest.empty() && rest.front() == '#') {
        add(line, FindingKind::ByteOrderMarkHidesEntry,
            "the line starts with a UTF-8 byte-order mark, which hides its entry; save the "
            "file without it");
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
    if (!text.empty() && text.back() == '\r') {
      if (crLines_++ == 0) firstCrLine_ = line;
    }
    firstLine_[keyText] = line;
    ++summary().entries;
    if (handsOutChosenEncoding(converted.conversion)) {
      ++summary().converted;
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

  void onFileDone() override {
    if (crLines_ > 0) {
      Finding& finding = add(firstCrLine_, FindingKind::CrLf,
                             "CR LF line ends: " + plural(crLines_, "text") +
                                 " end in a CR byte, which the host receives");
      finding.facts["texts"] = static_cast<std::int64_t>(crLines_);
    }
  }

 private:
  Finding& add(std::size_t line, FindingKind kind, std::string message) {
    return addFinding(report_, file_, line, kind, std::move(message));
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

  Report& report_;
  bool lookalikes_;  // the GB2312 lookalike hints apply
  std::string file_;
  std::string language_;
  std::map<std::string, std::size_t> firstLine_;
  std::size_t crLines_ = 0;
  std::size_t firstCrLine_ = 0;
  std::map<std::string, std::string> files_;
  std::map<std::string, LanguageSummary> summaries_;

 public:
  // The summary gathered for a language while its file was read.
  LanguageSummary summaryOf(const std::string& language) { return summaries_[language]; }
};

}  // namespace

std::size_t Report::count(Severity severity) const {
  std::size_t n = 0;
  for (const Finding& finding : findings) n += finding.severity() == severity;
  return n;
}

std::vector<std::string_view> missingKeys(const std::vector<std::string>& allKeys,
                                          const LanguageTable& table, std::size_t most) {
  std::vector<std::string_view> missing;
  for (auto key = allKeys.begin(); key != allKeys.end() && missing.size() < most; ++key) {
    if (!asOptional(table.textOf(*key))) missing.emplace_back(*key);
  }
  return missing;
}

Report inspectDirectory(const std::string& directory, const std::string& encoding) {
  Report report;
  report.encoding = encoding;
  report.catalogue.setEncoding(encoding);
  Collector collector(report);
  loadLanguageDirectory(report.catalogue, directory, &collector);

  std::set<std::string> allKeys;
  for (const auto& [language, table] : report.catalogue.languages()) {
    for (std::string_view key : table.keys()) allKeys.emplace(key);
  }
  report.allKeys.assign(allKeys.begin(), allKeys.end());
  for (const auto& [language, table] : report.catalogue.languages()) {
    LanguageSummary summary = collector.summaryOf(language);
    summary.language = language;
    summary.unionSize = allKeys.size();
    summary.missing = allKeys.size() - table.size();  // each of its keys is in the union
    if (!language.empty() && summary.missing > 0) {
      std::string list;
      for (std::string_view key : missingKeys(report.allKeys, table, kMissingKeysShown))
        list += (list.empty() ? ": " : ", ") + shown(key);
      if (summary.missing > kMissingKeysShown)
        list += " and " + std::to_string(summary.missing - kMissingKeysShown) + " more";
      Finding& finding = addFinding(report, summary.file, 1, FindingKind::MissingKeys,
                                    plural(summary.missing, "key") + " of other languages " +
                                        (summary.missing == 1 ? "is" : "are") + " missing from '" +
                                        shown(language) + "' (a lookup there gives null)");
      finding.detail = list;
      finding.facts["missing"] = static_cast<std::int64_t>(summary.missing);
    }
    report.languages.push_back(std::move(summary));
  }
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const Finding& a, const Finding& b) {
                     return a.file != b.file ? a.file < b.file : a.line < b.line;
                   });
  return report;
}

}  // namespace i18nres::tool
