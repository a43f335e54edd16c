// The C boundary: converts the arguments, calls the core, and lets nothing escape.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "convert.hpp"
#include "i18nres/i18nres.h"
#include "i18nres/version.h"
#include "language_choice.hpp"
#include "loader.hpp"
#include "platform/platform.hpp"
#include "utf8.hpp"

#if defined(_WIN32)
// Exported by decorated name and ordinal through i18nres.def, which link-time optimisation
// does not read: it would drop what nothing in the DLL calls.
#define I18NRES_EXPORT __attribute__((used, externally_visible))
#else
#define I18NRES_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The process-wide catalogue: created empty when the library is loaded, released with
// every table it still holds when the library is unloaded.
i18nres::Catalogue theCatalogue;

// What a hit hands out: a malloc'ed copy of text with a terminating NUL, which the host
// frees with freeI18nRes; null when memory is short. text is a found text or a loaded
// name, whose data() is never null, even when it is empty.
char* copyText(std::string_view text) noexcept {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// A malloc'ed copy of units of text, NUL-terminated; null when memory is short. units is
// room on the caller's stack, never null.
char16_t* copyUnits(const char16_t* units, std::size_t count) noexcept {
  auto* copy = static_cast<char16_t*>(std::malloc((count + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, units, count * sizeof(char16_t));
  copy[count] = 0;
  return copy;
}

// An encoded text with forms its table does not hold, read by libiconv: out of line, with
// room for the longest (511 bytes, and one unit or none a byte).
[[gnu::noinline]] char16_t* copyThroughLibiconv(const i18nres::TextEncoding& encoding,
                                                std::string_view text) noexcept {
  char16_t decoded[i18nres::TextConverter::kBufferSize];
  const std::optional<std::size_t> units = i18nres::decodeStored(encoding, text, decoded);
  return units ? copyUnits(decoded, *units) : nullptr;
}

// What getI18nResW hands out: a malloc'ed UTF-16 copy of a found text, exactly (length + 1)
// units, NUL-terminated; null when memory is short or an encoded text does not read back.
// A text of up to kBufferSize bytes (every encoded one) is read once, onto the stack, for
// it has no more units than bytes; a longer one is counted, then read.
[[gnu::always_inline]] inline char16_t* copyUtf16(const i18nres::Catalogue::Found& found) noexcept {
  const std::string_view text = found.stored.text();
  if (text.size() <= i18nres::TextConverter::kBufferSize) {
    char16_t units[i18nres::TextConverter::kBufferSize];
    std::size_t count = 0;
    if (!found.stored.encoded()) {
      count = i18nres::toUtf16(text, units);
    } else {
      const i18nres::TextEncoding& encoding = found.table->textEncoding();
      if (encoding.characters == nullptr ||
          (count = i18nres::readThroughTable(encoding.characters, text, units)) ==
              std::string_view::npos)
        return copyThroughLibiconv(encoding, text);
    }
    return copyUnits(units, count);
  }
  const std::size_t count = i18nres::utf16Length(text);
  auto* copy = static_cast<char16_t*>(std::malloc((count + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  i18nres::toUtf16(text, copy);
  copy[count] = 0;
  return copy;
}

// Runs a load, silent by contract on any failure: the catalogue keeps what was loaded
// before it.
template <typename Load>
void loadSilently(Load&& load) noexcept {
  try {
    load();
  } catch (...) {
    // Nothing is reported: a miss's null text is the one sign there is.
  }
}

// A host's NUL-terminated UTF-16 string.
std::u16string_view unitsOf(const i18nres_char16* text) noexcept {
  static_assert(sizeof(i18nres_char16) == sizeof(char16_t), "a UTF-16 unit is 16 bits");
  const auto* units = reinterpret_cast<const char16_t*>(text);
  std::size_t length = 0;
  while (units[length] != 0) ++length;
  return {units, length};
}

}  // namespace

extern "C" {

I18NRES_EXPORT int I18NRES_CALL loadI18nResources(const char* directory) noexcept {
  if (directory == nullptr) return 0;
  loadSilently([&] { i18nres::loadLanguageDirectory(theCatalogue, directory); });
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL loadI18nResource(const char* directory,
                                                 const char* fileName) noexcept {
  if (directory == nullptr || fileName == nullptr) return 0;
  loadSilently([&] { i18nres::loadLanguageFile(theCatalogue, directory, fileName); });
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL loadI18nResourcesW(const i18nres_char16* directory) noexcept {
  if (directory == nullptr) return 0;
  loadSilently([&] { i18nres::loadLanguageDirectoryW(theCatalogue, unitsOf(directory)); });
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL loadI18nResourceW(const i18nres_char16* directory,
                                                  const i18nres_char16* fileName) noexcept {
  if (directory == nullptr || fileName == nullptr) return 0;
  loadSilently(
      [&] { i18nres::loadLanguageFileW(theCatalogue, unitsOf(directory), unitsOf(fileName)); });
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL chooseI18nResLanguage(const char* wanted,
                                                      char** language) noexcept {
  if (language == nullptr) return 0;
  *language = nullptr;
  try {
    std::vector<std::string_view> loaded;
    loaded.reserve(theCatalogue.languages().size());
    for (const auto& held : theCatalogue.languages()) loaded.emplace_back(held.first);
    // No list of its own: the user's languages, as the system gives them.
    const bool users = wanted == nullptr || *wanted == '\0';
    const std::string own = users ? i18nres::platform::userLanguages() : std::string();
    const std::optional<std::string_view> chosen =
        i18nres::chooseLanguage(loaded, users ? std::string_view(own) : std::string_view(wanted));
    if (chosen) *language = copyText(*chosen);
  } catch (...) {
    // No memory for the choice: no language.
  }
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL getI18nResLanguage(int index, char** language) noexcept {
  if (language == nullptr) return 0;
  *language = nullptr;
  if (index < 0) return 0;
  const auto& languages = theCatalogue.languages();
  if (static_cast<std::size_t>(index) >= languages.size()) return 0;
  *language = copyText(std::next(languages.begin(), index)->first);
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL getI18nRes(const char* language, const char* key,
                                           char** text) noexcept {
  if (text == nullptr) return 0;
  *text = nullptr;
  if (language == nullptr || key == nullptr) return 0;
  const std::string_view found = theCatalogue.textOf(language, key);
  if (found.data() != nullptr) *text = copyText(found);
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL getI18nResW(const char* language, const char* key,
                                            i18nres_char16** text) noexcept {
  if (text == nullptr) return 0;
  *text = nullptr;
  if (language == nullptr || key == nullptr) return 0;
  const i18nres::Catalogue::Found found = theCatalogue.storedTextOf(language, key);
  static_assert(sizeof(i18nres_char16) == sizeof(char16_t), "a UTF-16 unit is 16 bits");
  if (found.table != nullptr) *text = reinterpret_cast<i18nres_char16*>(copyUtf16(found));
  return 0;
}

I18NRES_EXPORT int I18NRES_CALL clearI18nResources(void) noexcept {
  theCatalogue.clear();
  return 0;
}

// A miss hands back null, which hosts free as they free a text: that costs no call into the C
// library.
I18NRES_EXPORT void I18NRES_CALL freeI18nRes(char* text) noexcept {
  if (text != nullptr) std::free(text);
}

I18NRES_EXPORT void I18NRES_CALL freeI18nResW(i18nres_char16* text) noexcept {
  if (text != nullptr) std::free(text);
}

I18NRES_EXPORT const char* I18NRES_CALL getI18nResVersion(void) noexcept {
  return I18NRES_VERSION_STRING;
}

I18NRES_EXPORT int I18NRES_CALL setI18nResEncoding(const char* encoding) noexcept {
  if (encoding == nullptr) return -1;
  try {
    std::optional<std::string> chosen = i18nres::resolveEncoding(encoding);
    if (!chosen) return -1;
    theCatalogue.setEncoding(std::move(*chosen));
    return 0;
  } catch (...) {
    return -1;  // no memory for the name: nothing changed
  }
}

}  // extern "C"
