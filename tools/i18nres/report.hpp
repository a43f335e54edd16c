// Writing a check report for people (GNU-style lines and a summary) or for tools (JSON).
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "checker.hpp"

namespace i18nres::tool {

// How many findings of one code in one file the text report shows, unless it shows all.
constexpr std::size_t kFindingsShown = 20;

// The text report: the findings as FILE:LINE: lines as they come, at most kFindingsShown
// of a code in a file (all of them with all) and then a line that sums up the rest; then,
// from finish(), the summary table. It keeps no finding.
class TextReport : public FindingSink {
 public:
  TextReport(std::ostream& out, std::string encoding, bool all)
      : out_(out), encoding_(std::move(encoding)), all_(all) {}
  void add(Finding finding) override;
  void endOfFile(const std::string& file, const LanguageSummary* summary) override;
  void finish(const Report& report);

 private:
  // Findings of one code in the current file, whatever their severity.
  struct Count {
    std::size_t count = 0;
    const FindingType* type = nullptr;  // the first one's
  };
  std::ostream& out_;
  std::string encoding_;
  bool all_;
  std::map<std::string, Count> counts_;  // by code
};

// The JSON report, one document written as it is made: each finding as it comes, then,
// from finish(), each language (its list of missing keys in memory only while it is
// written) and the totals.
class JsonReport : public FindingSink {
 public:
  JsonReport(std::ostream& out, const std::string& directory);
  void add(Finding finding) override;
  void finish(const Report& report);
  // Ends the document without the languages and counts, which would describe other files
  // than the findings: "changedWhileRead" names the file that changed.
  void finishChanged(const std::string& file);

 private:
  std::ostream& out_;
  bool first_ = true;
};

}  // namespace i18nres::tool
