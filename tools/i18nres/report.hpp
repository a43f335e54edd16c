// Writing a check report for people (GNU-style lines and a summary) or for tools (JSON).
#pragma once

#include <ostream>

#include "checker.hpp"

namespace i18nres::tool {

void writeText(const Report& report, std::ostream& out);
void writeJson(const Report& report, const std::string& directory, std::ostream& out);

}  // namespace i18nres::tool
