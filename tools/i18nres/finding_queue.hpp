// The order in which a file's findings go out: by line, the findings of the first reading
// of a line before those that the second reading makes there.
#pragma once

#include <string>
#include <vector>

#include "checker.hpp"

namespace i18nres::tool {

// Hands findings to a sink in order, counting them in the report. Each finding comes
// whole, by value: nothing of it is kept to be changed later.
class FindingQueue {
 public:
  FindingQueue(Report& report, FindingSink& sink) : report_(report), sink_(sink) {}

  // Starts a file, with the findings of the first reading that belong to it.
  void startFile(std::vector<Finding> early);
  // A finding of the second reading, at a line no earlier than the one before it: goes out
  // after every earlier finding of the first reading.
  void add(Finding finding);
  // The rest of the file's findings, then the end of the file.
  void endFile(const std::string& file, const LanguageSummary* summary);

 private:
  void emit(Finding finding);

  Report& report_;
  FindingSink& sink_;
  std::vector<Finding> early_;  // the current file's findings of the first reading, by line
};

}  // namespace i18nres::tool
