/*
 * Builds the benchmark's catalogues from nothing but indexes: each text comes from a generator
 * seeded by its language and key, so a size gives the same files on every run. writeLanguages
 * makes the keys once, shares them between the languages, and assembles each file in memory before
 * writing it. Its totals grow in the same pass.
 */
#include "generated.hpp"

#include <cstdio>
#include <fstream>
#include <random>

namespace bench {

namespace {

// Common characters that GB2312 holds.
const char* const kWords[] = {"文件", "编辑", "保存", "打开", "关闭", "设置", "帮助", "窗口",
                              "视图", "工具", "确定", "取消", "错误", "警告", "信息", "选项"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof *kWords;

// Index 40 gives "app.s03.label_0000000040", 24 bytes; the zero padding keeps the length constant.
std::string shortKeyName(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "app.s%02d.label_%010d", index % 37, index);
  return key;
}

// Three words and a number: 16 to 20 bytes in GB2312.
std::string shortTextFor(int language, int key) {
  // The multiplier exceeds the largest key count, so no two languages share a seed: language 1
  // starts at 1000003, past language 0's last key, 999999.
  std::mt19937 random(static_cast<unsigned>(language * 1000003 + key));
  std::string text;
  for (int w = 0; w < 3; ++w) text += kWords[random() % kWordCount];
  return text + " N" + std::to_string(random() % 10000);
}

}  // namespace

const Size kSizes[6] = {{2, 1000},    {2, 10000},  {2, 100000},
                        {2, 1000000}, {20, 10000}, {200, 10000}};

std::string Size::name() const {
  return std::to_string(languages) + "x" + std::to_string(keys) + (shortEntries ? " short" : "");
}

// The last index gives the empty name, hence the file lang_.properties; with two languages, index
// 0 gives "l0_XX".
std::string languageName(const Size& size, int index) {
  return index == size.languages - 1 ? "" : "l" + std::to_string(index) + "_XX";
}

std::string keyName(int index) {
  char key[64];
  std::snprintf(key, sizeof key, "dialog.section%d.label_%07d", index % 37, index);
  return key;
}

std::string textFor(int language, int key) {
  std::string text;
  std::mt19937 random(static_cast<unsigned>(language * 1000003 + key));
  const int words = 2 + static_cast<int>(random() % 5);
  for (int w = 0; w < words; ++w) {
    // Each draw advances the generator, so reordering or adding one changes the generated texts.
    if (random() % 3 == 0) text += " Item " + std::to_string(random() % 1000) + " ";
    text += kWords[random() % kWordCount];
  }
  return text;
}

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
      // Sizes are taken before stored is moved from below.
      written.storedBytes += key.size() + stored.size() + 4;
      if (l == hit) written.hitEntries.push_back(Entry{key, std::move(stored)});
    }
    const std::filesystem::path path =
        directory / ("lang_" + languageName(size, l) + ".properties");
    std::ofstream(path, std::ios::binary) << file;
    written.files.push_back(path.string());
    written.fileBytes += file.size();
  }
  return written;
}

}  // namespace bench
