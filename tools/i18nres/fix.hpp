// i18nres fix: the mistakes in language files that have exactly one right answer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "resources.hpp"

namespace i18nres::tool {

// The kinds of change fix makes, one summary line each.
enum class FixKind { ByteOrderMark, TrailingCr, Lookalike };

struct FixChange {
  std::size_t line;
  FixKind kind;
  std::string what;  // for the line on its own
};

struct FileFix {
  std::string path;
  std::string original;
  std::string fixed;
  std::vector<FixChange> changes;
  std::vector<std::pair<std::size_t, std::string>> kept;  // line, what was left, and why
  std::size_t otherCrLines = 0;  // lines of no text the CR of whose CR LF also went
};

// The lines that say what fix did to one file: one for each kind of change, or with
// verbose one for each change.
std::vector<std::string> describeFix(const FileFix& fix, bool verbose);

// What fixing would change in each file of the directory that has something to fix: a
// byte-order mark that hides the first entry, the CR that ends a text, and characters
// with a GB2312 lookalike in texts that convert once they are replaced. Only the texts of
// the entries a host gets change (and the mark), except that a file whose texts end in CR
// (CR LF line ends) ends every line in LF; every other byte stays. A file with
// nothing to change but something kept is listed too, with fixed equal to original.
std::vector<FileFix> planFixes(const PlacedDirectory& directory);

}  // namespace i18nres::tool
