// Helpers for the loader tests of every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.hpp"
#include "observer.hpp"

namespace i18nres::test {

// The names of the loaded languages, in order.
inline std::vector<std::string> languages(const Catalogue& catalogue) {
  std::vector<std::string> names;
  for (const auto& [name, table] : catalogue.languages()) names.push_back(name);
  return names;
}

// The text a lookup gives, if any.
inline std::optional<std::string> text(const Catalogue& catalogue, std::string_view language,
                                       std::string_view key) {
  const auto held = asOptional(catalogue.textOf(language, key));
  if (!held) return std::nullopt;
  return std::string(*held);
}

// Collects the paths that the loader opens or passes over.
class PathRecorder : public LoadObserver {
 public:
  void onFile(const std::string& path, std::string_view, FileOutcome) override {
    paths.push_back(path);
  }
  std::vector<std::string> paths;
};

}  // namespace i18nres::test
