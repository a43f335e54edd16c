/*
 * Keeps the names met, in order, each with its outcome and a running digest, and compares two such
 * lists position by position, so the same files met in another order count as different.
 */
#include "reading_trace.hpp"

#include <algorithm>

namespace i18nres::tool {

std::string ReadingTrace::firstDifference(const ReadingTrace& other) const {
  const std::size_t common = std::min(met_.size(), other.met_.size());
  for (std::size_t i = 0; i < common; ++i) {
    const Met& a = met_[i];
    const Met& b = other.met_[i];
    if (a.path != b.path || a.outcome != b.outcome || a.bytes.value() != b.bytes.value())
      return a.path;
  }
  // Everything in common matched, so the first extra name is the difference.
  if (met_.size() > common) return met_[common].path;
  if (other.met_.size() > common) return other.met_[common].path;
  return {};
}

void ReadingTrace::onPassedOver(const std::string& path) { met_.push_back({path, -1, {}}); }

void ReadingTrace::onFile(const std::string& path, std::string_view /*language*/,
                          FileOutcome outcome) {
  met_.push_back({path, static_cast<int>(outcome), {}});
}

void ReadingTrace::onBytes(std::string_view bytes) {
  // Bytes join the digest of the latest name, so they must follow its call; earlier ones are
  // dropped.
  if (!met_.empty()) met_.back().bytes.add(bytes);
}

}  // namespace i18nres::tool
