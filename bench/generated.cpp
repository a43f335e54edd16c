/*
 * Makes catalogues of keys and texts and writes them as language files. Every text is drawn from a
 * generator seeded with its language and key, so it does not depend on the order in which texts
 * are made. writeLanguages calls the name and text functions for each entry, writes one file per
 * language and converts each text through the Gb2312Table, to count the stored bytes and keep one
 * language's entries.
 */
#include "generated.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace bench {

extern const char kHanziFrequency[];  // hanzi_frequency.cpp, made from data/

namespace {

// Common characters that GB2312 holds.
const char* const kWords[] = {"文件", "编辑", "保存", "打开", "关闭", "设置", "帮助", "窗口",
                              "视图", "工具", "确定", "取消", "错误", "警告", "信息", "选项"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof *kWords;

// The hanzi of the frequency list, and how often each is used.
struct Hanzi {
  std::vector<std::string> characters;
  std::vector<double> weights;
};

// Reads lines of a character, a space and a weight, skipping comments and lines without a space.
// Both vectors grow together, so an index drawn from the weights finds its character.
Hanzi readHanziFrequency() {
  Hanzi hanzi;
  std::istringstream lines(kHanziFrequency);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t space = line.find(' ');
    if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
    hanzi.characters.push_back(line.substr(0, space));
    hanzi.weights.push_back(std::stod(line.substr(space + 1)));
  }
  return hanzi;
}

// The whole index is part of the key, so keys are unique: 42 gives "app.s05.label_0000000042", as
// 42 % 37 is 5.
std::string shortKeyName(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "app.s%02d.label_%010d", index % 37, index);
  return key;
}

// Three words and a number: 16 to 20 bytes in GB2312.
std::string shortTextFor(int language, int key) {
  // The factor exceeds every key index in kSizes, so no two pairs of language and key share a
  // seed.
  std::mt19937 random(static_cast<unsigned>(language * 1000003 + key));
  std::string text;
  for (int w = 0; w < 3; ++w) text += kWords[random() % kWordCount];
  return text + " N" + std::to_string(random() % 10000);
}

}  // namespace

// The order matters: kReference is an index into this array and must keep pointing at 20 x 10,000.
const Size kSizes[7] = {{2, 1000},   {2, 10000},   {2, 100000}, {2, 1000000},
                        {20, 10000}, {200, 10000}, {20, 1000}};

std::string Size::name() const {
  return std::to_string(languages) + "x" + std::to_string(keys) + (shortEntries ? " short" : "");
}

// The last language has an empty name, so its file is "lang_.properties"; with 20 languages, index
// 0 is "l0_XX".
std::string languageName(const Size& size, int index) {
  return index == size.languages - 1 ? "" : "l" + std::to_string(index) + "_XX";
}

std::string keyName(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "dialog.section%d.label_%07d", index % 37, index);
  return key;
}

std::string textFor(int language, int key) {
  // Each of GB2312's 6,763 hanzi, as often as real zh_CN translations use it (plus one).
  static const Hanzi hanzi = readHanziFrequency();
  static const char* const kAscii[] = {"File", "OK",  "Windows", "USB",    "ID",   "URL",
                                       "PDF",  "CPU", "Wi-Fi",   "Ctrl+S", "2027", "GB"};
  static const char* const kPlaceholders[] = {"%s", "%d", "{0}", "%lu", "%1$s"};
  static const char* const kPunctuation[] = {"\xEF\xBC\x8C", "\xE3\x80\x82", "\xEF\xBC\x9A",
                                             "\xE2\x80\x9C", "\xE2\x80\x9D"};  // ，。：“”
  std::mt19937 random(static_cast<unsigned>(language * 1000003 + key));
  // The standard fixes the numbers that mt19937 yields but not how a distribution uses them, so
  // texts can differ between standard libraries.
  std::discrete_distribution<std::size_t> pick(hanzi.weights.begin(), hanzi.weights.end());
  // Gives 10 to 60. Words and placeholders are added whole, so a text can pass its length by a few
  // characters.
  const std::size_t length = 10 + random() % 51;  // characters
  std::string text;
  std::size_t characters = 0;
  while (characters < length) {
    const unsigned kind = random() % 100;
    // The bounds share out the draws, not the characters: 72 in 100 start a run of one to four
    // hanzi, 14 add an ASCII word, 8 a placeholder and 6 a punctuation mark.
    if (kind < 72) {  // a run of hanzi
      for (unsigned n = 1 + random() % 4; n > 0 && characters < length; --n, ++characters)
        text += hanzi.characters[pick(random)];
    } else if (kind < 86) {
      const std::string word = std::string(" ") + kAscii[random() % std::size(kAscii)] + " ";
      text += word;
      characters += word.size();
    } else if (kind < 94) {
      const std::string placeholder = kPlaceholders[random() % std::size(kPlaceholders)];
      text += placeholder;
      characters += placeholder.size();
    } else {
      text += kPunctuation[random() % std::size(kPunctuation)];
      ++characters;
    }
  }
  return text;
}

// Keys are made once and shared by every language. hit is the index of the language whose entries
// are kept; for an index outside the size's languages, hitEntries stays empty.
Written writeLanguages(const Size& size, const std::filesystem::path& directory, int hit,
                       const Gb2312Table& table) {
  std::filesystem::create_directories(directory);
  Written written;
  for (int k = 0; k < size.keys; ++k)
    written.keys.push_back(size.shortEntries ? shortKeyName(k) : keyName(k));
  for (int l = 0; l < size.languages; ++l) {
    std::string file;
    for (int k = 0; k < size.keys; ++k) {
      const std::string& key = written.keys[k];
      const std::string text = size.shortEntries ? shortTextFor(l, k) : textFor(l, k);
      file += "#" + key + "=" + text + "\n";
      std::string stored = table.convert(text);
      // Must come before the line below, which moves stored away.
      written.storedBytes += key.size() + stored.size() + 4;
      if (l == hit) written.hitEntries.push_back(Entry{key, std::move(stored)});
    }
    const std::filesystem::path path =
        directory / ("lang_" + languageName(size, l) + ".properties");
    // Binary mode keeps line feeds as they are on Windows, so file.size() matches what is written.
    // The temporary stream closes at the end of the statement, before the path is recorded.
    std::ofstream(path, std::ios::binary) << file;
    written.files.push_back(path.string());
    written.fileBytes += file.size();
  }
  return written;
}

}  // namespace bench
