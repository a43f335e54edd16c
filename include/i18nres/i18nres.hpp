// i18nres for C++ hosts: the C API with ownership in the types. Header only: it needs
// nothing but the i18nres library that the C header declares.
#ifndef I18NRES_I18NRES_HPP
#define I18NRES_I18NRES_HPP

#if __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#error "i18nres.hpp needs C++17 (std::optional, std::string_view); i18nres.h serves C and older C++"
#endif

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18nres/i18nres.h"

namespace i18nres {

// Gives a handed-out text back to the library.
struct TextDeleter {
  void operator()(char* text) const noexcept { freeI18nRes(text); }
};

// A text as the library hands it out (GB2312 or the encoding chosen, or UTF-8 where it
// does not convert),
// released by the library when the handle goes.
using Text = std::unique_ptr<char, TextDeleter>;

// The text of key in language (or the fallback language); empty when there is none.
inline Text getText(const char* language, const char* key) noexcept {
  char* text = nullptr;
  getI18nRes(language, key, &text);
  return Text(text);
}

// The same as a string of its bytes, or nothing. Throws std::bad_alloc like any string.
inline std::optional<std::string> get(const std::string& language, const std::string& key) {
  const Text text = getText(language.c_str(), key.c_str());
  if (!text) return std::nullopt;
  return std::string(text.get());
}

// A UTF-16 string as the platform's own: std::wstring on Windows, std::u16string elsewhere.
#if defined(_WIN32)
using WideString = std::wstring;
#else
using WideString = std::u16string;
#endif

// The text of key in language (fallback applied) in UTF-16, exactly as the file has it
// whatever the encoding, or nothing. Throws std::bad_alloc like any string.
inline std::optional<WideString> getWide(const std::string& language, const std::string& key) {
  i18nres_char16* text = nullptr;
  getI18nResW(language.c_str(), key.c_str(), &text);
  if (text == nullptr) return std::nullopt;
  struct Release {
    i18nres_char16* text;
    ~Release() { freeI18nResW(text); }
  } release{text};
  return WideString(text);
}

// Loads every lang_*.properties file of a directory, named in the ANSI code page on Windows
// (bytes elsewhere); languages already loaded stay.
inline void loadDirectory(const char* directory) noexcept { loadI18nResources(directory); }
inline void loadDirectory(const std::string& directory) noexcept {
  loadI18nResources(directory.c_str());
}

// The same for a folder as the platform names it: on Windows through the wide loader, so
// that any folder loads whatever the code page (std::filesystem::path(...).string() would
// lose what the code page lacks); elsewhere by its bytes.
inline void loadDirectory(const std::filesystem::path& directory) noexcept {
#if defined(_WIN32)
  loadI18nResourcesW(directory.c_str());
#else
  loadI18nResources(directory.c_str());
#endif
}

// Loads one language file of a directory.
inline void loadFile(const std::string& directory, const std::string& fileName) noexcept {
  loadI18nResource(directory.c_str(), fileName.c_str());
}

// Drops every loaded language.
inline void clear() noexcept { clearI18nResources(); }

// Chooses the encoding of later loads ("GB2312", the default; "ANSI" for Windows' own code
// page; any name libiconv takes, such as "CP936"); false, changing nothing, when it cannot
// be taken. Throws std::bad_alloc like any string.
inline bool setEncoding(std::string_view encoding) {
  return setI18nResEncoding(std::string(encoding).c_str()) == 0;
}

// A name the library hands out (a language), as a string, given back; nothing for null.
inline std::optional<std::string> takeName(char* name) {
  const Text held(name);
  if (!held) return std::nullopt;
  return std::string(held.get());
}

// The loaded language that best serves wanted, a list of tags ("zh-TW,en"), or with an
// empty list the user's own; "" for the fallback language; nothing when none serves. Throws
// std::bad_alloc like any string.
inline std::optional<std::string> chooseLanguage(const std::string& wanted = std::string()) {
  char* language = nullptr;
  chooseI18nResLanguage(wanted.c_str(), &language);
  return takeName(language);
}

// The loaded languages in byte order, the fallback language as "".
inline std::vector<std::string> languages() {
  std::vector<std::string> names;
  for (int i = 0;; ++i) {
    char* language = nullptr;
    getI18nResLanguage(i, &language);
    std::optional<std::string> name = takeName(language);
    if (!name) return names;
    names.push_back(std::move(*name));
  }
}

// The version of the library that runs, such as "1.2.0" (I18NRES_VERSION_STRING is the one
// this program was built against).
inline std::string_view runningVersion() noexcept { return getI18nResVersion(); }

}  // namespace i18nres

#endif  // I18NRES_I18NRES_HPP
