// Loading language files into a catalogue: one file, or every language file of a directory.
#pragma once

#include <string_view>

#include "catalogue.hpp"
#include "observer.hpp"

namespace i18nres {

// Loads the language file fileName of directory (joined with the platform's separator,
// as given) into catalogue. The language is registered before the file is read, so a
// file that cannot be read still registers its language with an empty table, and that
// language then hides the fallback. The first file for a language wins: a later one is
// not read. A name that gives no language registers nothing and opens nothing. Texts are
// stored in the catalogue's encoding.
void loadLanguageFile(Catalogue& catalogue, std::string_view directory, std::string_view fileName,
                      LoadObserver* observer = nullptr);

// Loads every language file of directory into catalogue, in the order the platform lists
// them. Only this loader trims one trailing separator from the directory. What was
// loaded before stays: languages already present keep their tables.
void loadLanguageDirectory(Catalogue& catalogue, std::string_view directory,
                           LoadObserver* observer = nullptr);

// The same for a wide file name and directory, in UTF-16: any name the system can give,
// with no narrow limit on the path (past MAX_PATH on Windows too). The language is the
// UTF-8 form of what the name gives. A name that holds a lone surrogate loads nothing.
void loadLanguageFileW(Catalogue& catalogue, std::u16string_view directory,
                       std::u16string_view fileName, LoadObserver* observer = nullptr);
void loadLanguageDirectoryW(Catalogue& catalogue, std::u16string_view directory,
                            LoadObserver* observer = nullptr);

}  // namespace i18nres
