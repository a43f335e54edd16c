// i18nres stats: what translators measure. Each language's words, in its source texts and in
// its own, and the source texts it translates more than one way.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ascii.hpp"
#include "commands.hpp"
#include "resources.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

// Whether c is written without spaces between words, so that each is a word: Han (with its
// radicals, strokes and Bopomofo) and kana. Hangul is not: Korean puts spaces between words.
bool countsAlone(char32_t c) {
  return (c >= 0x2E80 && c <= 0x312F) || (c >= 0x3190 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9D) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// The length of the markup tag that starts text (<b>, </link>, <br/>, <a href="x">), or 0:
// a tag is no word.
std::size_t tagAt(std::string_view text) {
  std::size_t i = 1;
  if (i < text.size() && text[i] == '/') ++i;
  if (i >= text.size() || !isAsciiLetter(text[i])) return 0;
  for (; i < text.size() && text[i] != '<' && text[i] != '\n'; ++i) {
    if (text[i] == '>') return i + 1;
  }
  return 0;
}

// Whether c looks like another space, or like nothing, so that two ways of a text may seem
// the same: no-break, figure and narrow no-break spaces, zero-width space and joiners, the
// word joiner and the byte-order mark.
bool isHiddenSpace(char32_t c) {
  return c == 0xA0 || c == 0x2007 || c == 0x202F || (c >= 0x200B && c <= 0x200D) || c == 0x2060 ||
         c == 0xFEFF;
}

// A translation as shown(), with its hidden spaces as \uXXXX.
std::string shownWay(std::string_view text) {
  const std::string plain = shown(text);
  std::string out;
  for (std::size_t i = 0; i < plain.size();) {
    const auto decoded = decodeUtf8(plain, i);
    const std::size_t length = decoded ? decoded->second : 1;
    if (decoded && isHiddenSpace(decoded->first)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(decoded->first));
      out += escaped;
    } else {
      out.append(plain, i, length);
    }
    i += length;
  }
  return out;
}

// Whether c only separates words: a blank, or punctuation (ASCII's, and the CJK and
// full-width forms).
bool separates(char32_t c) {
  if (c == ' ' || c == '\t' || c == '\r' || c == 0xA0 || c == 0x3000) return true;
  if (c < 0x80) return std::strchr("!\"'(),.:;?[]{}", static_cast<char>(c)) != nullptr && c != 0;
  return (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
         (c >= 0xFF1A && c <= 0xFF20) || (c >= 0x2010 && c <= 0x2027);
}

}  // namespace

std::size_t wordsIn(std::string_view text) {
  std::size_t words = 0;
  bool inWord = false;
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = begin;
  const unsigned char* const end = p + text.size();
  while (p < end) {
    if (*p == '<') {
      if (const std::size_t tag = tagAt(text.substr(static_cast<std::size_t>(p - begin)))) {
        p += tag;
        inWord = false;
        continue;
      }
    }
    char32_t c = decodeNextUtf8(p, end);
    if (c == kNotUtf8) {
      c = *p++;  // a stray byte is part of a word
    }
    if (c >= 0x3099 && c <= 0x309C) continue;  // kana's voicing marks, part of the kana before
    if (separates(c)) {
      inWord = false;
    } else if (countsAlone(c)) {
      ++words;
      inWord = false;
    } else if (!inWord) {
      ++words;
      inWord = true;
    }
  }
  return words;
}

int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  if (!soundSettings(options.directory, err)) return kExitCannotRun;
  const PlacedDirectory placed = placeDirectory(options.directory);
  const PlacedFile* source = nullptr;
  if (!findSource(placed, options.sourceLanguage, options.directory, false, source, err))
    return kExitCannotRun;
  out << "language      entries  source-words    words  inconsistent  file\n";
  std::vector<std::string> details;
  for (const PlacedFile& file : placed.files) {
    std::size_t sourceWords = 0, words = 0;
    // Each translated entry as its source text and its own, places in the files' bytes:
    // 40 bytes an entry, however many ways a text is translated.
    struct Way {
      std::string_view source, text;
      const PlacedEntry* entry;
    };
    std::vector<Way> ways;
    for (const PlacedEntry& entry : file.entries) {
      words += wordsIn(file.text(entry));
      if (source == nullptr) continue;
      const PlacedEntry* original = source->find(file.key(entry));
      if (original == nullptr) continue;
      const std::string_view sourceText = source->text(*original);
      sourceWords += wordsIn(sourceText);
      if (&file != source && !sourceText.empty())
        ways.push_back(Way{sourceText, file.text(entry), &entry});
    }
    // By source text, then by text; of one text, its entries in line order.
    std::stable_sort(ways.begin(), ways.end(), [](const Way& a, const Way& b) {
      return a.source != b.source ? a.source < b.source : a.text < b.text;
    });
    std::size_t inconsistent = 0;
    for (auto from = ways.begin(); from != ways.end();) {
      const auto end = std::find_if(from, ways.end(),
                                    [from](const Way& way) { return way.source != from->source; });
      std::size_t texts = 0;
      for (auto way = from; way != end; ++way) texts += way == from || way->text != (way - 1)->text;
      if (texts >= 2 && (++inconsistent <= 20 || options.all)) {
        std::string line = shown(file.language) + ": \"" + shown(from->source) +
                           "\" is translated " + std::to_string(texts) + " ways:";
        const char* separator = " ";
        for (auto run = from; run != end;) {
          const auto runEnd =
              std::find_if(run, end, [run](const Way& way) { return way.text != run->text; });
          line += separator + ("\"" + shownWay(run->text) + "\" (" + shown(file.key(*run->entry)));
          if (runEnd - run > 1) line += " and " + std::to_string(runEnd - run - 1) + " more";
          line += ")";
          separator = ", ";
          run = runEnd;
        }
        details.push_back(line);
      }
      from = end;
    }
    if (!options.all && inconsistent > 20) {
      details.push_back(shown(file.language) + ": " + std::to_string(inconsistent - 20) +
                        " more source texts translated more than one way; --all lists every one");
    }
    char row[160];
    std::snprintf(row, sizeof row, "%-12s %8zu %13zu %8zu %13zu  ",
                  file.language.empty() ? "(fallback)" : shown(file.language).c_str(),
                  file.entries.size(), sourceWords, words, inconsistent);
    out << row << shown(file.path) << '\n';
  }
  for (const std::string& line : details) out << line << '\n';
  return kExitDone;
}

}  // namespace i18nres::tool
