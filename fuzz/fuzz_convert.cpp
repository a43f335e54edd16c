// Fuzz target: the table of libiconv's answers against libiconv itself, on any text, in
// each encoding the table serves; and the UTF-16 form of the text, read as UTF-8 and read
// back from its encoded form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert.hpp"
#include "utf8.hpp"

namespace {

// The encodings that the table serves; the first byte of an input picks one.
const char* const kEncodings[] = {"GB2312", "CP936", "CP950", "CP932", "CP949", "CP1252"};
constexpr std::size_t kCount = sizeof kEncodings / sizeof kEncodings[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static i18nres::TextConverter* tables[kCount];
  static i18nres::TextConverter* libiconvs[kCount];
  const std::size_t which = data[0] % kCount;
  if (tables[which] == nullptr) {
    tables[which] = new i18nres::TextConverter(kEncodings[which]);
    libiconvs[which] =
        new i18nres::TextConverter(kEncodings[which], i18nres::TextConverter::Route::LibiconvOnly);
  }
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, text.find('\0'));  // texts end at their first NUL
  const i18nres::ConvertedText a = tables[which]->convertEntryText(text);
  const std::string stored(a.text);
  const i18nres::ConvertedText b = libiconvs[which]->convertEntryText(text);
  if (stored != b.text || a.conversion != b.conversion || a.stopOffset != b.stopOffset) {
    std::abort();
  }
  // What a UTF-16 lookup hands out: the text as written, whether it was read as UTF-8 (one
  // run of ASCII at a time, against the walker that takes one sequence at a time) or back
  // from its encoded form.
  std::u16string written;
  i18nres::forEachUtf16Unit(text, [&written](char16_t unit) { written += unit; });
  std::u16string units(text.size() + 1, u'\0');
  units.resize(i18nres::toUtf16(text, &units[0]));
  if (units != written || i18nres::utf16Length(text) != written.size()) std::abort();
  if (a.conversion == i18nres::Conversion::Converted) {
    std::u16string back(stored.size() + 1, u'\0');
    const auto read = i18nres::decodeStored(tables[which]->textEncoding(), stored, &back[0]);
    if (!read || back.substr(0, *read) != written) std::abort();
  }
  return 0;
}
