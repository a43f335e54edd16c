// The checks of one line of a language file, each a function that adds its findings.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "checker.hpp"
#include "convert.hpp"
#include "entry_line.hpp"
#include "length_limit.hpp"
#include "placeholders.hpp"

namespace i18nres::tool {

// What a check of one entry sees.
struct EntryContext {
  const Report& report;  // its encoding, and the catalogue of the first reading
  const std::string& file;
  const std::string& language;
  std::size_t line;
  const std::string& key;
  std::string_view text;  // as read
  const ConvertedText& converted;
  bool lookalikes;                // the GB2312 lookalike hints apply
  const LanguageTable* fallback;  // the fallback language, if a file gives it
  const std::map<std::string, Placeholders, std::less<>>& fallbackPlaceholders;
  const std::map<std::string, TextLength, std::less<>>& fallbackLengths;  // where limits are set
  LanguageSummary& summary;  // what the checks count: the characters the encoding lacks
};

// A check of one entry: appends its findings, if any, to found.
using EntryCheck = void (*)(EntryContext& entry, std::vector<Finding>& found);

// The checks of placeholders (placeholder_checks.cpp): a positional conversion, and the
// printf, .NET and accelerator differences from the fallback text.
void checkPlaceholders(EntryContext& entry, std::vector<Finding>& found);
// A converted GB2312 text that a code-page-936 Windows shows otherwise than the file has it.
void checkWindowsReading(EntryContext& entry, std::vector<Finding>& found);
// Why a text is handed out unconverted: a character without a form, malformed or cut-short
// UTF-8, a converted form too long, no converter.
void explainUnconverted(EntryContext& entry, std::vector<Finding>& found);

// A text longer than i18nres.ini's max-length for its key.
void checkLength(EntryContext& entry, std::vector<Finding>& found);

// Every check of an entry, in the order their findings of one line go out. A new check is
// a function and a row here.
inline constexpr EntryCheck kEntryChecks[] = {checkPlaceholders, checkWindowsReading,
                                              explainUnconverted, checkLength};

// A text's length: its UTF-8 characters (a stray byte counts as one), and its bytes as it
// is handed out.
TextLength lengthOf(std::string_view text, const ConvertedText& converted);

// Why a line that is no entry, but looks as if it meant one, is not: a byte-order mark
// before it, no '=', blanks before its '#'. table is the first reading's of its language.
void checkSkippedLine(const std::string& file, std::size_t line, std::string_view bytes,
                      LineKind kind, const LanguageTable* table, std::vector<Finding>& found);

}  // namespace i18nres::tool
