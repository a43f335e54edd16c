// Fuzz target: the language that a file name gives, and the catalogue that registers it.
// The input is a list of file names separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue.hpp"
#include "reader.hpp"

namespace {

// Checks one name against the rule: the tail of the stem (the name up to its last '.')
// after the stem's first '_'.
void checkLanguage(std::string_view name, const std::optional<std::string_view>& language) {
  const std::string_view stem = name.substr(0, name.rfind('.'));
  const std::size_t underscore = stem.find('_');
  if (!language) {
    if (underscore != std::string_view::npos) std::abort();
    return;
  }
  if (underscore == std::string_view::npos || *language != stem.substr(underscore + 1))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view names(reinterpret_cast<const char*>(data), size);
  i18nres::Catalogue catalogue;
  while (true) {
    const std::size_t end = names.find('\0');
    const std::string_view name = names.substr(0, end);
    const auto language = i18nres::languageFromFileName(name);
    checkLanguage(name, language);
    if (language) {
      const bool present = catalogue.findLanguage(*language) != nullptr;
      i18nres::LanguageTable* table = catalogue.registerLanguage(*language);
      if ((table == nullptr) != present) std::abort();
      if (table != nullptr) table->add(name, *language);
      const auto text = i18nres::asOptional(catalogue.textOf(*language, name));
      // The C boundary's lookup, over NUL-terminated copies, agrees.
      const std::string cLanguage(*language), cName(name);
      const auto viaC = i18nres::asOptional(catalogue.textOf(cLanguage.c_str(), cName.c_str()));
      if (viaC.has_value() != text.has_value() || (viaC && *viaC != *text)) std::abort();
      if (table != nullptr && (!text || *text != language->substr(0, language->find('\0')))) {
        std::abort();
      }
    }
    if (end == std::string_view::npos) break;
    names.remove_prefix(end + 1);
  }
  return 0;
}
