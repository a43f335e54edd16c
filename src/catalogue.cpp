/*
 * Registers, moves and drops languages, keeping the map, the index into its nodes and the fallback
 * pointer in step.
 */
#include "catalogue.hpp"

namespace i18nres {

LanguageTable* Catalogue::registerLanguage(std::string_view language) {
  if (index_.findRemembering(language) != nullptr) return nullptr;
  const auto added = languages_.try_emplace(std::string(language)).first;
  added->second.setNameWord(LanguageIndex::nameWordOf(language));
  try {
    index_.add(*added);
  } catch (...) {
    // Left in the map alone, the language would be listed by languages() but missed by every index
    // lookup.
    languages_.erase(added);
    throw;
  }
  if (language.empty()) fallback_ = &*added;
  seed_ = processSeed();
  return &added->second;
}

Catalogue::Catalogue(Catalogue&& other) noexcept
    : languages_(std::move(other.languages_)),
      index_(std::move(other.index_)),
      fallback_(other.fallback_),
      encoding_(std::move(other.encoding_)),
      recordBytes_(other.recordBytes_),
      slotBytes_(other.slotBytes_),
      seed_(other.seed_) {
  // The plain members were only copied: other's fallback_ would still point at a node now owned
  // here.
  other.clear();
}

void Catalogue::clear() noexcept {
  index_.clear();
  fallback_ = nullptr;
  languages_.clear();
  recordBytes_ = slotBytes_ = 0;
}

}  // namespace i18nres
