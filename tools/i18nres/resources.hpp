// A resource directory as the library reads it, with the place of every entry in its
// files, for the commands that rewrite them (fix, export, import).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert.hpp"

namespace i18nres::tool {

// An entry whose key is new in its file: the one a host gets. Its key and text are places
// in the file's bytes, not copies: a million entries take 40 MB rather than 96.
struct PlacedEntry {
  // (A file of more lines than this counts is not placed: it would be of many gigabytes.)
  std::uint32_t line = 0;
  Conversion conversion = Conversion::Unchanged;
  std::uint32_t keySize = 0;  // the key is the bytes before the text's '=' (a line holds < 4 GiB)
  std::size_t textBegin = 0;  // the text's bytes in the file: [textBegin, textEnd)
  std::size_t textEnd = 0;
  std::size_t lineEnd = 0;  // where its LF is, or the end of the file
  bool cutAtNul() const { return textEnd != lineEnd; }
  // The key, in the bytes of the file that was placed.
  std::string_view keyIn(std::string_view bytes) const {
    return bytes.substr(textBegin - 1 - keySize, keySize);
  }
};

// A language file that was read.
struct PlacedFile {
  std::string path;
  std::string language;
  std::string bytes;
  std::vector<PlacedEntry> entries;  // in line order
  // The entry of each key that comes first, as indices into entries sorted by their keys:
  // four bytes an entry, where a map with a copy of each key took some hundred.
  std::vector<std::uint32_t> byKey;
  std::string_view key(const PlacedEntry& entry) const { return entry.keyIn(bytes); }
  std::string_view text(const PlacedEntry& entry) const {
    return std::string_view(bytes).substr(entry.textBegin, entry.textEnd - entry.textBegin);
  }
  const PlacedEntry* find(std::string_view key) const;
  // Makes byKey anew from entries.
  void indexKeys();
};

struct PlacedDirectory {
  std::string encoding;                 // the one the texts were converted to
  std::vector<PlacedFile> files;        // the files read, in load order
  std::vector<std::string> unreadable;  // files registered but not read
  const PlacedFile* fileOf(std::string_view language) const;
};

// Whose texts are the source (the msgids, the words translated, the pseudo texts): the
// language asked for, else the fallback language. Sets source to its file, null where the
// fallback is not loaded; returns false, said on err, where the language asked for (or,
// with required, the fallback) is not loaded.
bool findSource(const PlacedDirectory& placed, const std::optional<std::string>& asked,
                const std::string& directory, bool required, const PlacedFile*& source,
                std::ostream& err);

// Loads directory with the library's loader, recording where every entry lies.
PlacedDirectory placeDirectory(const std::string& directory,
                               const std::string& encoding = std::string(kDefaultEncoding));

// Reads the bytes of one file with the library's reader, recording its entries.
std::vector<PlacedEntry> placeEntries(std::string_view bytes);

// The same, for a file of this path and language that would hold bytes.
PlacedFile placeFile(const std::string& path, const std::string& language, std::string bytes);

}  // namespace i18nres::tool
