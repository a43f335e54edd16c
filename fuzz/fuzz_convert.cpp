// Fuzz target: the table of libiconv's answers against libiconv itself, on any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // texts end at their first NUL
  static i18nres::TextConverter table;
  static i18nres::TextConverter libiconv(i18nres::TextConverter::Route::LibiconvOnly);
  const i18nres::ConvertedText a = table.convertEntryText(text);
  const std::string stored(a.text);
  const i18nres::ConvertedText b = libiconv.convertEntryText(text);
  if (stored != b.text || a.conversion != b.conversion || a.stopOffset != b.stopOffset) {
    std::abort();
  }
  return 0;
}
