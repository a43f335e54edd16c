// Writing a check report for people (GNU-style lines and a summary) or for tools (JSON).
#pragma once

#include <ostream>

#include "checker.hpp"

namespace i18nres::tool {

// How many findings of one code in one file the text report shows, unless it shows all.
constexpr std::size_t kFindingsShown = 20;

// The findings as FILE:LINE: lines, at most kFindingsShown of a code in a file (all of
// them with all) and then a line that sums up the rest, followed by the summary table.
void writeText(const Report& report, std::ostream& out, bool all = false);
void writeJson(const Report& report, const std::string& directory, std::ostream& out);

}  // namespace i18nres::tool
