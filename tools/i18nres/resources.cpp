/*
 * Records where every entry of a language file lies in that file's bytes, by watching the
 * library's own reader at work. Placer starts a record for a file, gathers its bytes and turns
 * each reported entry into offsets; the functions at the end run it over a directory or over bytes
 * in memory. Lookups go through byKey, so indexKeys() has to run once a file's entries and bytes
 * are both in place, and again after either changes.
 */
#include "resources.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "catalogue.hpp"
#include "loader.hpp"
#include "observer.hpp"
#include "paths.hpp"
#include "reader.hpp"
#include "shown.hpp"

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
      // Room for the bytes at once, as the file's size gives it, rather than doubling with
      // a copy each time as they come.
      std::error_code unknown;
      const std::uintmax_t size = std::filesystem::file_size(nativePath(path), unknown);
      // The size is only a hint: where it is unknown, or 1 TiB or more, nothing is reserved and
      // the bytes are appended all the same.
      if (!unknown && size < (std::uintmax_t{1} << 40))
        file.bytes.reserve(static_cast<std::size_t>(size));
    } else if (outcome == FileOutcome::CannotOpen) {
      directory.unreadable.push_back(path);
    }
  }
  void onBytes(std::string_view bytes) override { directory.files.back().bytes.append(bytes); }
  void onEntry(const LinePlace& line, std::string_view key, std::string_view text,
               const ConvertedText& converted) override {
    PlacedFile& file = directory.files.back();
    PlacedEntry entry;
    // Checked before the cast, which would otherwise wrap silently and give the entry a wrong
    // line.
    if (line.number > UINT32_MAX) throw std::length_error("a language file of too many lines");
    entry.line = static_cast<std::uint32_t>(line.number);
    if (key.size() > UINT32_MAX) throw std::length_error("a key of 4 GiB or more");
    entry.keySize = static_cast<std::uint32_t>(key.size());
    // Offsets stay right when bytes grows or moves, as views would not. For "a.b=Hello" starting
    // at byte 10, keySize is 3, textBegin 14 and textEnd 19, and keyIn() finds the key again at 14
    // - 1 - 3 = 10.
    entry.textBegin = textBegin(line, key);
    entry.textEnd = entry.textBegin + text.size();
    entry.lineEnd = line.end;
    entry.conversion = converted.conversion;
    file.entries.push_back(entry);
  }

  PlacedDirectory directory;
};

}  // namespace

const PlacedEntry* PlacedFile::find(std::string_view key) const {
  // lower_bound gives the first key not less than the one wanted, which may be another key: among
  // "a" and "c", "b" lands on "c". Hence the comparison before returning. The pointer leads into
  // entries and lasts only until that vector changes.
  const auto found = std::lower_bound(byKey.begin(), byKey.end(), key,
                                      [this](std::uint32_t entry, std::string_view wanted) {
                                        return this->key(entries[entry]) < wanted;
                                      });
  return found != byKey.end() && this->key(entries[*found]) == key ? &entries[*found] : nullptr;
}

void PlacedFile::indexKeys() {
  if (entries.size() > UINT32_MAX) throw std::length_error("too many entries to index");
  byKey.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) byKey[i] = static_cast<std::uint32_t>(i);
  // By key, and of one key the first entry first, which alone stays.
  std::stable_sort(byKey.begin(), byKey.end(), [this](std::uint32_t a, std::uint32_t b) {
    return key(entries[a]) < key(entries[b]);
  });
  // Keys "b", "a", "b" give 0, 1, 2, sorted 1, 0, 2, and leave 1, 0: the second "b" stays in
  // entries but find() never returns it.
  byKey.erase(std::unique(byKey.begin(), byKey.end(),
                          [this](std::uint32_t a, std::uint32_t b) {
                            return key(entries[a]) == key(entries[b]);
                          }),
              byKey.end());
  byKey.shrink_to_fit();
}

const PlacedFile* PlacedDirectory::fileOf(std::string_view language) const {
  for (const PlacedFile& file : files) {
    if (file.language == language) return &file;
  }
  return nullptr;
}

bool findSource(const PlacedDirectory& placed, const std::optional<std::string>& asked,
                const std::string& directory, bool required, const PlacedFile*& source,
                std::ostream& err) {
  const std::string language = asked.value_or("");
  source = placed.fileOf(language);
  // source is already set here, so a caller that gets true without having asked for or required a
  // language must still check it for null.
  if (source != nullptr || (!asked && !required)) return true;
  err << "i18nres: the source language " << named(language) << " is not loaded from "
      << shown(directory) << '\n';
  return false;
}

PlacedDirectory placeDirectory(const std::string& directory, const std::string& encoding) {
  Catalogue catalogue;
  catalogue.setEncoding(encoding);
  Placer placer;
  placer.directory.encoding = encoding;
  // The catalogue serves only to drive the load and is dropped on return; what is kept is what the
  // observer gathered.
  loadLanguageDirectory(catalogue, directory, &placer);
  for (PlacedFile& file : placer.directory.files) file.indexKeys();
  // A member is not moved from implicitly on return, so without std::move every file's bytes would
  // be copied.
  return std::move(placer.directory);
}

std::vector<PlacedEntry> placeEntries(std::string_view bytes) {
  LanguageTable table;
  Placer placer;
  // onEntry() writes to the last file, so one has to exist before the reader runs.
  placer.directory.files.emplace_back();
  MemorySource source(bytes);
  readLanguageSource(source, table, &placer);
  return std::move(placer.directory.files.back().entries);
}

PlacedFile placeFile(const std::string& path, const std::string& language, std::string bytes) {
  PlacedFile file;
  file.path = path;
  file.language = language;
  // Placed before bytes is moved away; indexKeys() comes last because it reads the keys out of
  // file.bytes.
  file.entries = placeEntries(bytes);
  file.bytes = std::move(bytes);
  file.indexKeys();
  return file;
}

}  // namespace i18nres::tool
