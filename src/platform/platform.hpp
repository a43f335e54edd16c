// What the loaders need from the operating system: one implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace i18nres::platform {

// The separator that joins a directory and a file name.
extern const char kPathSeparator;

// The plain names of the language files (lang_*.properties, letter case ignored) in
// directory, in the order in which they are to be loaded. Entries that are directories,
// or otherwise not files that can be read, are left out. Empty when directory cannot be
// searched.
std::vector<std::string> listLanguageFiles(const std::string& directory);

// Reads the whole file at path into bytes without blocking on it. Returns false when it
// cannot be opened as a readable file. A read error ends the file where it happened.
bool readFile(const std::string& path, std::string& bytes);

// Takes up the environment's default locale as the library's own, or the classic locale
// when the environment names none that is installed. The host's C and C++ global
// locales are never touched.
void adoptEnvironmentLocale() noexcept;

}  // namespace i18nres::platform
