#include "report.hpp"
#include "utf8.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>
#include "encoding_forms.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// A language name as people read it: the empty name is the fallback.
std::string shownLanguage(const std::string& language) {
  return language.empty() ? "(fallback)" : shown(language);
}

std::string percent(double value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", value);
  return buffer;
}

// JSON holds UTF-8 only; bytes that are not are shown as \xNN.
std::string jsonSafe(std::string_view bytes) {
  std::string result;
  for (std::size_t i = 0; i < bytes.size();) {
    if (const auto decoded = decodeUtf8(bytes, i)) {
      result.append(bytes.substr(i, decoded->second));
      i += decoded->second;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[i]));
      result += escaped;
      ++i;
    }
  }
  return result;
}

// bytes as lowercase hex pairs, "ff0a".
std::string hexOf(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// What a person can do about findings of this type, for the line that sums them up.
const char* adviceFor(const FindingType& type, const std::string& encoding) {
  return type.gb2312Advice != nullptr && isGb2312(encoding) ? type.gb2312Advice : type.advice;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The characters the encoding lacks most often, as "無 (2,394 texts), 語 (1,242)".
std::string mostLacked(const std::map<char32_t, std::size_t>& lacked) {
  std::vector<std::pair<std::size_t, char32_t>> byCount;
  for (const auto& [c, texts] : lacked) byCount.emplace_back(texts, c);
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::string shown;
  for (std::size_t i = 0; i < byCount.size() && i < 3; ++i) {
    shown += (i == 0 ? "" : ", ") + shownCharacter(byCount[i].second) + " (" +
             std::to_string(byCount[i].first) + (i == 0 ? " texts)" : ")");
  }
  return shown;
}

// The line that sums up a file's findings of one code, past the ones shown; summary is the
// file's language's, or null.
std::string summaryLine(const std::string& encoding, const std::string& file,
                        const LanguageSummary* summary, const FindingType& type,
                        std::size_t count) {
  const std::string more = std::to_string(count - kFindingsShown) + " more";
  const std::string code = type.code;
  if (type.kind == FindingKind::NoForm && summary != nullptr) {
    return shown(file) + ": " + shownLanguage(summary->language) + ": " + std::to_string(count) +
           " of " + std::to_string(summary->entries) +
           " texts go out unconverted for a character " + encoding + " lacks (" + more +
           " than shown); " + encoding + " lacks " +
           plural(summary->lackedCharacters.size(), "character") + " they use, most often " +
           mostLacked(summary->lackedCharacters) + "; " + adviceFor(type, encoding) +
           "; i18nres check --all lists every text";
  }
  // Advice that is itself to list them all is said once.
  const std::string advice = adviceFor(type, encoding);
  return shown(file) + ": " + more + " '" + code + "' findings (" + std::to_string(count) +
         " in all); " + (advice == kSeeAll ? advice : advice + "; " + kSeeAll);
}

// value as dump writes it, but for DEL, the C1 controls and the bidirectional controls,
// which it leaves raw and which act on a terminal that shows the JSON: these are written
// as \u escapes, which every JSON reader takes. (They can stand only inside strings.)
std::string jsonText(const nlohmann::ordered_json& value, int indent = -1) {
  const std::string raw = value.dump(indent);
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const auto decoded = decodeUtf8(raw, i);
    const std::size_t length = decoded ? decoded->second : 1;
    const char32_t c = decoded ? decoded->first : 0;
    if (decoded && (c == 0x7F || (c >= 0x80 && c <= 0x9F) || isBidiControl(c))) {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      text += escaped;
    } else {
      text.append(raw, i, length);
    }
    i += length;
  }
  return text;
}

// value as jsonText writes it with an indent of 2, for a place indent spaces in: every
// line after the first is indented that much more.
std::string dumpAt(const nlohmann::ordered_json& value, std::size_t indent) {
  std::string text = jsonText(value, 2);
  const std::string margin = "\n" + std::string(indent, ' ');
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += margin.size())
    text.replace(at, 1, margin);
  return text;
}

}  // namespace

void TextReport::add(Finding finding) {
  Count& count = counts_[finding.code()];
  if (count.type == nullptr) count.type = finding.type;
  if (all_ || ++count.count <= kFindingsShown) {
    out_ << shown(finding.file) << ':' << finding.line << ": " << severityName(finding.severity())
         << ": " << finding.message << finding.detail << '\n';
  }
}

void TextReport::endOfFile(const std::string& file, const LanguageSummary* summary) {
  for (const auto& [code, count] : counts_) {
    if (!all_ && count.count > kFindingsShown)
      out_ << summaryLine(encoding_, file, summary, *count.type, count.count) << '\n';
  }
  counts_.clear();
}

void TextReport::finish(const Report& report) {
  // Columns padded to their widths, the file last, whatever its length.
  auto left = [](const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
  };
  // A space, then text right-aligned in width.
  auto right = [](const std::string& text, std::size_t width) {
    return " " + std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
  };
  out_ << left("language", 12) << right("entries", 8) << right(lower(report.encoding), 8)
       << right("as-read", 8) << right("missing", 8) << right("coverage", 9) << "  file\n";
  for (const LanguageSummary& summary : report.languages) {
    out_ << left(shownLanguage(summary.language), 12) << right(std::to_string(summary.entries), 8)
         << right(std::to_string(summary.converted), 8) << right(std::to_string(summary.asRead), 8)
         << right(std::to_string(summary.missing), 8) << right(percent(summary.coverage()), 9)
         << "  " << shown(summary.file) << '\n';
  }
  out_ << plural(report.count(Severity::Error), "error") << ", "
       << plural(report.count(Severity::Warning), "warning") << "\n";
}

JsonReport::JsonReport(std::ostream& out, const std::string& directory) : out_(out) {
  out_ << "{\n  \"directory\": " << jsonText(nlohmann::ordered_json(jsonSafe(directory)))
       << ",\n  \"findings\": [";
}

void JsonReport::add(Finding finding) {
  nlohmann::ordered_json item;
  item["file"] = jsonSafe(finding.file);
  // A name that is not UTF-8 is shown with \xNN for its stray bytes, which a name could
  // also hold as text: its bytes in hex tell the two apart.
  if (!isValidUtf8(finding.file)) item["fileHex"] = hexOf(finding.file);
  item["line"] = finding.line;
  item["severity"] = severityName(finding.severity());
  item["code"] = finding.code();
  item["message"] = jsonSafe(finding.message);
  if (!finding.key.empty()) item["key"] = jsonSafe(finding.key);
  if (!isValidUtf8(finding.key)) item["keyHex"] = hexOf(finding.key);
  for (const auto& [name, value] : finding.facts) item[name] = value;
  out_ << (first_ ? "\n    " : ",\n    ") << dumpAt(item, 4);
  first_ = false;
}

void JsonReport::finish(const Report& report) {
  out_ << (first_ ? "]" : "\n  ]") << ",\n  \"languages\": [";
  const char* separator = "\n    ";
  for (const LanguageSummary& summary : report.languages) {
    nlohmann::ordered_json item;
    item["language"] = jsonSafe(summary.language);
    item["file"] = jsonSafe(summary.file);
    item["entries"] = summary.entries;
    item["converted"] = summary.converted;
    item["asRead"] = summary.asRead;
    item["missing"] = nlohmann::ordered_json::array();
    const LanguageTable* table = report.catalogue.findLanguage(summary.language);
    if (table != nullptr) {
      for (std::string_view key : missingKeys(report.wantedKeys, *table, report.wantedKeys.size()))
        item["missing"].push_back(jsonSafe(key));
    }
    item["coverage"] = summary.coverage();
    out_ << separator << dumpAt(item, 4);
    separator = ",\n    ";
  }
  out_ << (report.languages.empty() ? "]" : "\n  ]");
  nlohmann::ordered_json tail;
  tail["errors"] = report.count(Severity::Error);
  tail["warnings"] = report.count(Severity::Warning);
  std::string closing = tail.dump(2);
  closing.erase(0, 1);  // the opening brace
  out_ << "," << closing << '\n';
}

void JsonReport::finishChanged(const std::string& file) {
  out_ << (first_ ? "]" : "\n  ]")
       << ",\n  \"changedWhileRead\": " << jsonText(nlohmann::ordered_json(jsonSafe(file)))
       << "\n}\n";
}

}  // namespace i18nres::tool
