/*
 * Runs the library's own loader or reader with an observer that notes where each reported entry
 * lies, so that offsets agree with what the library reads. A file is opened in the result first,
 * and bytes and entries then go to the last one opened. Lookups by key or language work on that
 * result.
 */
#include "resources.hpp"

#include "catalogue.hpp"
#include "loader.hpp"
#include "observer.hpp"
#include "reader.hpp"

namespace i18nres::tool {

namespace {

// Turns what the reader reports into places in a copy of the file's bytes.
class Placer : public LoadObserver {
 public:
  void onFile(const std::string& path, std::string_view language, FileOutcome outcome) override {
    if (outcome == FileOutcome::Reading) {
      PlacedFile& file = directory.files.emplace_back();
      file.path = path;
      file.language.assign(language);
    } else if (outcome == FileOutcome::CannotOpen) {
      directory.unreadable.push_back(path);
    }
  }
  // Appends, so a file may arrive in pieces; files must not be empty here.
  void onBytes(std::string_view bytes) override { directory.files.back().bytes.append(bytes); }
  void onEntry(const LinePlace& line, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    PlacedFile& file = directory.files.back();
    PlacedEntry entry;
    entry.line = line.number;
    entry.key.assign(key);
    entry.textBegin = textBegin(line, key);
    // With textBegin 10 and a text of 5 bytes this is 15; a lineEnd of 18 then makes cutAtNul()
    // true.
    entry.textEnd = entry.textBegin + text.size();
    entry.lineEnd = line.end;
    entry.conversion = converted.conversion;
    // Must precede the push_back: the size is still the new entry's index, and the key has not
    // been moved away.
    file.byKey.emplace(entry.key, file.entries.size());
    file.entries.push_back(std::move(entry));
  }

  PlacedDirectory directory;
};

}  // namespace

const PlacedEntry* PlacedFile::find(std::string_view key) const {
  const auto found = byKey.find(key);
  return found == byKey.end() ? nullptr : &entries[found->second];
}

// A linear search; the first file in load order wins, and null means none has the language.
const PlacedFile* PlacedDirectory::fileOf(std::string_view language) const {
  for (const PlacedFile& file : files) {
    if (file.language == language) return &file;
  }
  return nullptr;
}

PlacedDirectory placeDirectory(const std::string& directory, const std::string& encoding) {
  Catalogue catalogue;
  catalogue.setEncoding(encoding);
  Placer placer;
  placer.directory.encoding = encoding;
  loadLanguageDirectory(catalogue, directory, &placer);
  return std::move(placer.directory);
}

std::vector<PlacedEntry> placeEntries(std::string_view bytes) {
  LanguageTable table;
  Placer placer;
  // onEntry writes to files.back(), so a file has to exist before reading starts.
  placer.directory.files.emplace_back();
  MemorySource source(bytes);
  readLanguageSource(source, table, &placer);
  return std::move(placer.directory.files.back().entries);
}

PlacedFile placeFile(const std::string& path, const std::string& language, std::string bytes) {
  PlacedFile file;
  file.path = path;
  file.language = language;
  file.entries = placeEntries(bytes);
  file.bytes = std::move(bytes);
  // placeEntries hands back the entries alone, so the key index is built again here.
  for (std::size_t i = 0; i < file.entries.size(); ++i) file.byKey.emplace(file.entries[i].key, i);
  return file;
}

}  // namespace i18nres::tool
