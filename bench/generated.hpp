// The catalogues that the benchmarks generate: the sizes hosts have, keys and texts like
// theirs, written as language files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "floors.hpp"

namespace bench {

// One catalogue: languages (the last is the fallback) of keys each, with keys like
// "dialog.section12.label_0000042" and texts of 10 to 60 characters (hanzi as often as real
// zh_CN translations use them, ASCII words, placeholders, punctuation), or with short
// entries (keys of about 25 bytes, texts of about 20 as stored).
struct Size {
  int languages;
  int keys;
  bool shortEntries = false;
  std::string name() const;
};

// The sizes that lookups and loads are measured at: 2 x 1,000 to 2 x 1,000,000, then
// 20 x 10,000 (the reference of the load and memory targets), 200 x 10,000 and 20 x 1,000.
extern const Size kSizes[7];
constexpr int kReference = 4;

std::string languageName(const Size& size, int index);
std::string keyName(int index);
std::string textFor(int language, int key);

// The files of a size, and what the catalogue keeps of them.
struct Written {
  std::vector<std::string> files;
  std::vector<std::string> keys;  // in the files' order
  std::vector<Entry> hitEntries;  // language hit's entries as stored (GB2312)
  std::size_t storedBytes = 0;    // keys and GB2312 texts of every language, 4 B per entry
  std::size_t fileBytes = 0;
};

// Writes every language file of size into directory, which it makes.
Written writeLanguages(const Size& size, const std::filesystem::path& directory, int hit,
                       const Gb2312Table& table);

}  // namespace bench
