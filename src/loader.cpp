#include "loader.hpp"

#include <string>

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
  for (const std::string& name : platform::listLanguageFiles(trimmed)) {
    loadLanguageFile(catalogue, trimmed, name, observer);
  }
}

}  // namespace i18nres
