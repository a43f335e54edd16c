// What the loaders need from the operating system: one implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace i18nres::platform {

// Paths are narrow strings, used as they are: bytes on POSIX, and on Windows the
// process's ANSI code page, the one FindFirstFileA names files in and _fsopen takes.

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

}  // namespace i18nres::platform
