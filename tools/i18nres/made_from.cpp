/*
 * Reads and rebuilds a language's record of the source texts its translations were made from.
 * readMadeFrom gives the record on disk, and madeFromBytes merges its entries with the new ones
 * into the whole text of the next record, which it returns without writing it.
 */
#include "made_from.hpp"

#include "paths.hpp"
#include "read_file.hpp"

namespace i18nres::tool {

std::string madeFromPath(const std::string& directory, const std::string& language) {
  return joinPath(joinPath(directory, std::string(kMadeFromFolder)),
                  "lang_" + language + ".properties");
}

std::optional<PlacedFile> readMadeFrom(const std::string& path, const std::string& language) {
  std::string bytes;
  switch (readFile(path, bytes)) {
    case ReadOutcome::Read:
    case ReadOutcome::Missing:
      return placeFile(path, language, std::move(bytes));
    case ReadOutcome::NotRegular:
    case ReadOutcome::CannotRead:
      break;
  }
  return std::nullopt;
}

std::string madeFromBytes(const PlacedFile& record,
                          const std::map<std::string, std::string>& changes) {
  std::map<std::string_view, std::string_view> texts;
  for (const PlacedEntry& entry : record.entries)
    texts.emplace(record.key(entry), record.text(entry));
  // Assigned after the record's own entries, so a change wins: a record of a=1 with changes a=2
  // and b=3 gives #a=2 and #b=3. The emplace above keeps the first text of a repeated key.
  for (const auto& [key, text] : changes) texts[key] = text;
  std::string bytes =
      "; The source text that each translation of lang_" + record.language +
      ".properties was made from,\n; as i18nres import took it in; i18nres export marks a "
      "translation fuzzy whose source\n; text has changed since. Written by i18nres import.\n";
  for (const auto& [key, text] : texts) {
    bytes += '#';
    bytes.append(key).append("=").append(text).append("\n");
  }
  return bytes;
}

}  // namespace i18nres::tool
