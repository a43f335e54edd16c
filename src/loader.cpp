#include "loader.hpp"

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "reader.hpp"

namespace i18nres {

namespace {

// Registers language and reads the file at path into its new table; with no path, the
// language is registered as for a file that cannot be opened. shown is the path as the
// observer is told it.
void loadLanguageFileAt(Catalogue& catalogue, const platform::Path* path, std::string_view language,
                        const std::string& shown, LoadObserver* observer) {
  LanguageTable* table = catalogue.registerLanguage(language);
  if (table == nullptr) {
    // The language is loaded already: its table stays, and this file adds nothing.
    if (observer != nullptr) observer->onFile(shown, language, FileOutcome::AlreadyLoaded);
    return;
  }
  platform::File file;
  if (path == nullptr || !file.open(*path)) {
    if (observer != nullptr) observer->onFile(shown, language, FileOutcome::CannotOpen);
    return;
  }
  if (observer != nullptr) observer->onFile(shown, language, FileOutcome::Reading);
  readLanguageSource(file, *table, observer, kPieceSize, catalogue.encoding());
  catalogue.indexSlotsOf(*table);
  if (observer != nullptr) observer->onFileDone();
}

// Loads the language file fileName of directory, both in the platform's form, as a wide
// load: the language is the UTF-8 form of what the name gives, and the path has no narrow
// limit.
void loadNativeFile(Catalogue& catalogue, const platform::Path& directory,
                    platform::PathView fileName, LoadObserver* observer) {
  const std::optional<platform::PathView> name = languageOfFileName(fileName);
  if (!name) return;
  const std::optional<std::string> language = platform::utf8FromPath(*name);
  if (!language) return;  // a lone surrogate, which no language name holds
  platform::Path path = directory;
  path.append(1, platform::PathChar(platform::kPathSeparator)).append(fileName);
  path = platform::withLongPathForm(std::move(path), 0);
  loadLanguageFileAt(catalogue, &path, *language,
                     observer != nullptr ? platform::narrowFromPath(path) : std::string(),
                     observer);
}

}  // namespace

void loadLanguageFileW(Catalogue& catalogue, std::u16string_view directory,
                       std::u16string_view fileName, LoadObserver* observer) {
  const std::optional<platform::Path> base = platform::pathFromUtf16(directory);
  const std::optional<platform::Path> name = platform::pathFromUtf16(fileName);
  if (!base || !name) return;
  loadNativeFile(catalogue, *base, *name, observer);
}

void loadLanguageDirectoryW(Catalogue& catalogue, std::u16string_view directory,
                            LoadObserver* observer) {
  const std::optional<platform::Path> given = platform::pathFromUtf16(directory);
  if (!given) return;
  const platform::Path trimmed = platform::withLongPathForm(
      platform::Path(platform::withoutTrailingSeparator(*given)), platform::kListingSuffixLength);
  std::vector<platform::Path> passedOver;
  const std::vector<platform::Path> names =
      platform::listLanguageFiles(trimmed, observer != nullptr ? &passedOver : nullptr);
  for (const platform::Path& name : passedOver) {
    observer->onPassedOver(platform::narrowFromPath(trimmed) + platform::kPathSeparator +
                           platform::narrowFromPath(name));
  }
  for (const platform::Path& name : names) loadNativeFile(catalogue, trimmed, name, observer);
}

void loadLanguageFile(Catalogue& catalogue, std::string_view directory, std::string_view fileName,
                      LoadObserver* observer) {
  const std::optional<std::string_view> language = languageFromFileName(fileName);
  if (!language) return;
  std::string path;
  path.reserve(directory.size() + 1 + fileName.size());
  path.append(directory).append(1, platform::kPathSeparator).append(fileName);
  // A narrow name is held to the narrow functions' limit, as a narrow open would be.
  const platform::Path native = platform::pathFromNarrow(path);
  loadLanguageFileAt(catalogue, platform::fitsNarrowLimit(native) ? &native : nullptr, *language,
                     path, observer);
}

void loadLanguageDirectory(Catalogue& catalogue, std::string_view directory,
                           LoadObserver* observer) {
  const std::string trimmed(platform::withoutTrailingSeparator(directory));
  std::vector<platform::Path> passedOver;
  const std::vector<platform::Path> names = platform::listLanguageFiles(
      platform::pathFromNarrow(trimmed), observer != nullptr ? &passedOver : nullptr);
  for (const platform::Path& name : passedOver)
    observer->onPassedOver(trimmed + platform::kPathSeparator + platform::narrowFromPath(name));
  // Each name as the narrow search gives it: a name that the ANSI code page cannot spell
  // is then opened by that spelling, as a narrow host would open it, and is not found.
  for (const platform::Path& name : names)
    loadLanguageFile(catalogue, trimmed, platform::narrowFromPath(name), observer);
}

}  // namespace i18nres
