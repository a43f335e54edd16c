// Loading language files into a catalogue: one file, or every language file of a directory.
#pragma once

#include <string_view>

#include "catalogue.hpp"
#include "observer.hpp"

namespace i18nres {

// Loads the language file fileName of directory into catalogue.
void loadLanguageFile(Catalogue& catalogue, std::string_view directory, std::string_view fileName,
                      LoadObserver* observer = nullptr);

// Loads every language file of directory into catalogue.
void loadLanguageDirectory(Catalogue& catalogue, std::string_view directory,
                           LoadObserver* observer = nullptr);

}  // namespace i18nres
