// i18nres fix: the mistakes in language files that have exactly one right answer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "resources.hpp"

namespace i18nres::tool {

struct FileFix {
  std::string path;
  std::string original;
  std::string fixed;
  std::vector<std::pair<std::size_t, std::string>> changes;  // line, what was done
  std::vector<std::pair<std::size_t, std::string>> kept;     // line, what was left, and why
};

// What fixing would change in each file of the directory that has something to fix: a
// byte-order mark that hides the first entry, the CR that ends a text, and characters
// with a GB2312 lookalike in texts that convert once they are replaced. Only the texts of
// the entries a host gets change (and the mark); every other byte stays. A file with
// nothing to change but something kept is listed too, with fixed equal to original.
std::vector<FileFix> planFixes(const PlacedDirectory& directory);

}  // namespace i18nres::tool
