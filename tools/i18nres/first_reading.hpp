// The checker's first reading of a directory: the facts that findings early in a file rest
// on, which only the whole directory tells.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checker.hpp"
#include "placeholders.hpp"
#include "reading_trace.hpp"

namespace i18nres::tool {

// What the first reading found in one file.
struct FileFacts {
  std::size_t crLines = 0;  // texts that end in a CR
  std::size_t firstCrLine = 0;
  // The keys that more than one of its lines hold: the second reading notes the first line
  // of these alone, for the findings of the others.
  std::set<std::string, std::less<>> repeatedKeys;
};

struct FirstReading {
  std::map<std::string, FileFacts> facts;     // by path
  std::map<std::string, std::string> fileOf;  // by language
  // The placeholders of the fallback language's texts that have any, by key.
  std::map<std::string, Placeholders, std::less<>> fallbackPlaceholders;
  // The lengths of the fallback language's texts, by key, where i18nres.ini sets limits.
  std::map<std::string, TextLength, std::less<>> fallbackLengths;
  // The findings that rest on every file (keys that other languages hold, keys that the
  // fallback lacks), by path, each at the line where it goes out.
  std::map<std::string, std::vector<Finding>> findings;
  ReadingTrace trace;  // what it read, to compare with the second reading
};

// Loads directory into report's catalogue as the library does, and gathers what the
// second reading's findings rest on; report.wantedKeys becomes the keys every language
// is measured against.
FirstReading readFirst(Report& report, const std::string& directory);

}  // namespace i18nres::tool
