/*
 * Merges a file's early findings by line into those added while it is gone through, and counts
 * each as an error or a warning before the sink gets it. Each file takes startFile, then add, then
 * endFile, which sends the early findings still left.
 */
#include "finding_queue.hpp"

#include <algorithm>

namespace i18nres::tool {

void FindingQueue::startFile(std::vector<Finding> early) {
  early_ = std::move(early);
  std::stable_sort(early_.begin(), early_.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

void FindingQueue::add(Finding finding) {
  // Early findings of the same line stay behind and follow this one.
  std::size_t before = 0;
  while (before < early_.size() && early_[before].line < finding.line) ++before;
  for (std::size_t i = 0; i < before; ++i) emit(std::move(early_[i]));
  early_.erase(early_.begin(), early_.begin() + static_cast<std::ptrdiff_t>(before));
  emit(std::move(finding));
}

void FindingQueue::endFile(const std::string& file, const LanguageSummary* summary) {
  for (Finding& finding : early_) emit(std::move(finding));
  early_.clear();
  sink_.endOfFile(file, summary);
}

void FindingQueue::emit(Finding finding) {
  ++(finding.severity() == Severity::Error ? report_.errors : report_.warnings);
  sink_.add(std::move(finding));
}

}  // namespace i18nres::tool
