/*
 * Derives the language from the file name, registers it, then streams the file's lines into the
 * table that registration returned. The directory form lists matching names first and passes each
 * through the same single-file path, so both share one set of outcomes. An observer hears the
 * outcome of a file before its lines, and onFileDone follows only a file that was opened.
 */
#include "loader.hpp"

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "reader.hpp"

namespace i18nres {

void loadLanguageFile(Catalogue& catalogue, std::string_view directory, std::string_view fileName,
                      LoadObserver* observer) {
  const std::optional<std::string_view> language = languageFromFileName(fileName);
  if (!language) return;

  std::string path;
  path.reserve(directory.size() + 1 + fileName.size());
  path.append(directory).append(1, platform::kPathSeparator).append(fileName);

  // Registration decides whether the file is opened at all: null means the language is taken, so
  // its existing table is never handed to the reader.
  LanguageTable* table = catalogue.registerLanguage(*language);
  if (table == nullptr) {
    // The language is loaded already: its table stays, and this file adds nothing.
    if (observer != nullptr) observer->onFile(path, *language, FileOutcome::AlreadyLoaded);
    return;
  }
  platform::File file;
  if (!file.open(path)) {
    if (observer != nullptr) observer->onFile(path, *language, FileOutcome::CannotOpen);
    return;
  }
  if (observer != nullptr) observer->onFile(path, *language, FileOutcome::Reading);
  readLanguageSource(file, *table, observer, kPieceSize, catalogue.encoding());
  if (observer != nullptr) observer->onFileDone();
}

void loadLanguageDirectory(Catalogue& catalogue, std::string_view directory,
                           LoadObserver* observer) {
  const std::string trimmed(platform::withoutTrailingSeparator(directory));
  std::vector<std::string> passedOver;
  const std::vector<std::string> names =
      platform::listLanguageFiles(trimmed, observer != nullptr ? &passedOver : nullptr);
  // The list is filled only when there is an observer, so without one this loop has no turns and
  // the pointer is not used.
  for (const std::string& name : passedOver)
    observer->onPassedOver(trimmed + platform::kPathSeparator + name);
  for (const std::string& name : names) loadLanguageFile(catalogue, trimmed, name, observer);
}

}  // namespace i18nres
