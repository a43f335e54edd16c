/*
 * Checks one line of a language file at a time and appends what it finds to found, with numbers
 * such as offsets and code points kept in the finding's facts. The entry checks judge a conversion
 * already made: checkWindowsReading takes texts that were converted and explainUnconverted those
 * that were not, so at most one of the two adds a finding for an entry. Both set the entry's key
 * just before appending, since the helpers they share do not. checkSkippedLine stands apart, for
 * lines that were not read as entries.
 */
#include "entry_checks.hpp"

#include <optional>
#include <set>

#include "encoding_forms.hpp"
#include "reader.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// A finding of this kind at the entry's line.
Finding at(const EntryContext& entry, FindingKind kind, std::string message) {
  return makeFinding(entry.file, entry.line, kind, std::move(message));
}

// The text is not UTF-8 from offset on.
Finding malformed(const EntryContext& entry, const std::string& prefix, std::size_t offset) {
  Finding finding =
      at(entry, FindingKind::MalformedUtf8,
         prefix + "malformed UTF-8 at byte offset " + std::to_string(offset) + " of the text");
  finding.facts["offset"] = static_cast<std::int64_t>(offset);
  return finding;
}

// Counts, once per text, each character of text that the encoding lacks.
void countLackedCharacters(EntryContext& entry) {
  // A set, so that a repeated character counts once: a text with U+2014 three times adds 1 to its
  // count. ASCII is passed over without asking, and a byte that does not decode is stepped over
  // alone.
  std::set<char32_t> lacked;
  for (std::size_t i = 0; i < entry.text.size();) {
    const auto decoded = decodeUtf8(entry.text, i);
    if (!decoded) {
      ++i;
      continue;
    }
    if (decoded->first >= 0x80 && !hasForm(decoded->first, entry.report.encoding))
      lacked.insert(decoded->first);
    i += decoded->second;
  }
  for (const char32_t c : lacked) ++entry.summary.lackedCharacters[c];
}

// A character that has no form in the encoding, or malformed UTF-8, at offset.
Finding noForm(EntryContext& entry, const std::string& prefix, std::size_t offset) {
  const std::string_view text = entry.text;
  const auto decoded = decodeUtf8(text, offset);
  if (!decoded) return malformed(entry, prefix, offset);
  // Counted from 1, in characters of the whole line rather than bytes of the text. For the key ok
  // and the text "a—b", offset 1 gives 4 for "#ok=", 1 for "a" and 1 more: column 6.
  const std::size_t column =
      utf8Characters("#" + entry.key + "=") + utf8Characters(text.substr(0, offset)) + 1;
  const std::string character = shown(text.substr(offset, decoded->second));
  std::string message = prefix + codePointName(decoded->first) + " at column " +
                        std::to_string(column) + " has no " + entry.report.encoding + " form";
  const std::optional<Lookalike> lookalike =
      entry.lookalikes ? gb2312Lookalike(decoded->first) : std::nullopt;
  if (lookalike) {
    // fixLookalikes runs on the whole text, since a lookalike for this character says nothing of
    // the rest. The message promises the fix only when the text as a whole would then convert.
    message +=
        "; GB2312 has " + lookalikeName(*lookalike) + ", which Windows shows as '" + character +
        "'; " +
        (fixLookalikes(text) ? "i18nres fix writes it"
                             : "the text holds more that GB2312 lacks, so i18nres fix leaves it");
  } else if (decoded->first == 0x301C && hasForm(0xFF5E, entry.report.encoding)) {
    // The wave dash of Japanese input methods, where Chinese text writes the fullwidth
    // tilde; Windows shows that one as it is, so fix leaves the choice to the translator.
    message += "; " + entry.report.encoding +
               " has U+FF5E '\xEF\xBD\x9E', the fullwidth tilde that Chinese text writes for it";
  }
  Finding finding = at(entry, FindingKind::NoForm, message);
  // The finding names only the character at offset, so the whole text is gone through here for the
  // summary. When the bytes at offset are malformed, the method has already returned and nothing
  // is counted.
  countLackedCharacters(entry);
  finding.facts["codePoint"] = decoded->first;
  finding.facts["column"] = static_cast<std::int64_t>(column);
  if (lookalike) finding.facts["suggestedCodePoint"] = lookalike->codePoint;
  return finding;
}

// A text whose converted form is too long.
Finding tooLong(const EntryContext& entry, const std::string& prefix) {
  const std::string& encoding = entry.report.encoding;
  // Measures the whole form anew, without the limit that stopped the conversion, so that the
  // message can give the real length.
  if (const std::optional<std::size_t> length = encodedLength(entry.text, encoding)) {
    Finding finding = at(entry, FindingKind::TooLong,
                         prefix + "its " + encoding + " form is " + std::to_string(*length) +
                             " bytes, more than " + std::to_string(kMostEncodedBytes));
    finding.facts["length"] = static_cast<std::int64_t>(*length);
    return finding;
  }
  // The converter gave up at the limit before it reached what cannot convert.
  return at(entry, FindingKind::TooLong,
            prefix + "it is more than " + std::to_string(kMostEncodedBytes) + " bytes in " +
                encoding + ", and further on it holds what it cannot represent");
}

}  // namespace

void checkWindowsReading(EntryContext& entry, std::vector<Finding>& found) {
  // GB2312 codes that are other characters there: A1A4 is U+30FB in GB2312, U+00B7 to Windows.
  if (!entry.lookalikes || entry.converted.conversion != Conversion::Converted) return;
  const std::string_view text = entry.text;
  // Reads the bytes that go out as such a Windows would, as code page 936. A text that comes back
  // the same gives no finding, nor does one that CP936 cannot read.
  const std::optional<std::string> shownThere = convertAll("UTF-8", "CP936", entry.converted.text);
  if (!shownThere || *shownThere == text) return;
  // The first character that differs, for the message.
  std::size_t at = 0;
  while (at < text.size() && at < shownThere->size() && text[at] == (*shownThere)[at]) ++at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  // The loops above stop at the first byte that differs and then step back over continuation bytes
  // to the start of its character. U+2015 is E2 80 95 and U+2014 is E2 80 94: they differ at the
  // third byte, and without the two steps back neither would decode.
  const auto written = decodeUtf8(text, at);
  const auto shownAs = decodeUtf8(*shownThere, at);
  if (!written || !shownAs) return;
  Finding finding =
      makeFinding(entry.file, entry.line, FindingKind::WindowsShowsOtherwise,
                  "the text of '" + shown(entry.key) + "' goes out in GB2312, where " +
                      codePointName(written->first) + " has a code that a code-page-936 Windows " +
                      "shows as " + codePointName(shownAs->first));
  finding.key = entry.key;
  finding.facts["codePoint"] = written->first;
  finding.facts["shownCodePoint"] = shownAs->first;
  found.push_back(std::move(finding));
}

void explainUnconverted(EntryContext& entry, std::vector<Finding>& found) {
  if (handsOutChosenEncoding(entry.converted.conversion)) return;
  const std::string prefix = "the text of '" + shown(entry.key) + "' is handed out unconverted: ";
  const std::size_t offset = entry.converted.stopOffset;
  std::optional<Finding> finding;
  // Each case that breaks has set finding, which the lines after the switch dereference without a
  // test; a new case must set it too, or return.
  switch (entry.converted.conversion) {
    case Conversion::Unconvertible:
      finding = noForm(entry, prefix, offset);
      break;
    case Conversion::Incomplete:
      // The bytes left decide between two findings: a valid start that lacks its end, such as E2
      // 80 at the end of the text, is truncated, and anything else is malformed.
      if (!isCutShortSequence(entry.text.substr(offset))) {
        finding = malformed(entry, prefix, offset);
        break;
      }
      finding = at(entry, FindingKind::TruncatedUtf8,
                   prefix + "truncated UTF-8 sequence at byte offset " + std::to_string(offset) +
                       " of the text");
      finding->facts["offset"] = static_cast<std::int64_t>(offset);
      break;
    case Conversion::TooLong:
      finding = tooLong(entry, prefix);
      break;
    case Conversion::NoConverter:
      finding = at(entry, FindingKind::NotConverted,
                   prefix + "the conversion from UTF-8 to " + entry.report.encoding +
                       " could not be opened");
      break;
    case Conversion::Irreversible:
      finding = at(entry, FindingKind::NotConverted,
                   prefix +
                       "the converter would have put a substitute in place of a "
                       "character, so the text is kept as it was read");
      break;
    case Conversion::Unchanged:
    case Conversion::Converted:
      return;  // handed out converted: nothing to explain
  }
  finding->key = entry.key;
  found.push_back(std::move(*finding));
}

void checkSkippedLine(const std::string& file, std::size_t line, std::string_view bytes,
                      LineKind kind, const LanguageTable* table, std::vector<Finding>& found) {
  // The mark is looked for on the first line alone, and this branch returns in every case, so such
  // a line gets a single finding. When the line is shorter than the mark, substr gives what there
  // is and the comparison fails.
  if (line == 1 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    const std::string_view rest = bytes.substr(kByteOrderMark.size());
    EntryLine hidden;
    if (!rest.empty() && rest.front() == '#') {
      // As fix decides: a mark that hides a key the file has again stays, for without it
      // the hidden entry would win.
      const bool again =
          splitEntryLine(rest.substr(0, rest.find('\n')), hidden) == LineKind::Entry &&
          table != nullptr && asOptional(table->textOf(hidden.key));
      // hidden.key is used only when again is true, which means that splitEntryLine took the line
      // for an entry. If the key does not come again, or there is no table, the advice is simply
      // to save without the mark.
      found.push_back(makeFinding(
          file, line, FindingKind::ByteOrderMarkHidesEntry,
          again ? "the line starts with a UTF-8 byte-order mark, which hides its entry '" +
                      shown(hidden.key) +
                      "'; the key comes again later, and the host gets that text: remove "
                      "the entry you do not want, then save the file without the mark"
                : std::string("the line starts with a UTF-8 byte-order mark, which hides its "
                              "entry; save the file without it (i18nres fix does)")));
    } else {
      found.push_back(makeFinding(
          file, line, FindingKind::ByteOrderMark,
          "the file starts with a UTF-8 byte-order mark; an entry on this line would be hidden"));
    }
    return;
  }
  if (kind == LineKind::NoEquals) {
    found.push_back(makeFinding(file, line, FindingKind::NoEquals,
                                "the line starts with '#' but has no '='; it is not an entry"));
    return;
  }
  // "  #ok=Yes" gives 2 and a finding. In a line of nothing but blanks the count reaches the size,
  // and the size test below keeps bytes[blanks] from reading past the end.
  std::size_t blanks = 0;
  while (blanks < bytes.size() && isBlank(bytes[blanks])) ++blanks;
  if (blanks > 0 && blanks < bytes.size() && bytes[blanks] == '#') {
    found.push_back(makeFinding(file, line, FindingKind::BlankBeforeHash,
                                "blanks before '#': the line is not an entry"));
  }
}

}  // namespace i18nres::tool
