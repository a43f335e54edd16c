// Fuzz target: the language that a file name gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const auto language = i18nres::languageFromFileName(name);
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot);
  if (!language) {
    if (stem.find('_') != std::string_view::npos) std::abort();
    return 0;
  }
  // The language is the tail of the stem after its first '_'.
  if (language->data() < name.data() || language->data() + language->size() != name.data() + stem.size()) {
    std::abort();
  }
  if (stem.find('_') + 1 != static_cast<std::size_t>(language->data() - name.data())) std::abort();
  return 0;
}
