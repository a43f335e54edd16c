#include "loader.hpp"

#include <algorithm>
#include <string>

#include "platform/platform.hpp"
#include "reader.hpp"

namespace i18nres {

namespace {

// The directory as the directory loader uses it: one trailing separator removed.
std::string_view trimDirectory(std::string_view directory) noexcept {
  if (!directory.empty() && directory.back() == platform::kPathSeparator) {
    directory.remove_suffix(1);
  }
  return directory;
}

// Reads what is left of file.
std::string readWhole(platform::File& file) {
  std::string bytes(std::max<std::size_t>(file.expectedSize(), 4096) + 1, '\0');
  std::size_t used = 0;
  while (const std::size_t got = file.read(&bytes[used], bytes.size() - used)) {
    used += got;
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace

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
  if (observer == nullptr) {
    readLanguageSource(file, *table);
    return;
  }
  // An observer is given views of the whole file's bytes.
  observer->onFile(path, *language, FileOutcome::Reading);
  readLanguageFile(readWhole(file), *table, observer);
  observer->onFileDone();
}

void loadLanguageDirectory(Catalogue& catalogue, std::string_view directory,
                           LoadObserver* observer) {
  const std::string trimmed(trimDirectory(directory));
  for (const std::string& name : platform::listLanguageFiles(trimmed)) {
    loadLanguageFile(catalogue, trimmed, name, observer);
  }
}

}  // namespace i18nres
