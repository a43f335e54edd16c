#include "placeholders.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ascii.hpp"

namespace i18nres::tool {

namespace {

// The type an argument of this length modifier and conversion character must be, as
// Placeholders::printfArguments writes it, or "" when c is no conversion character.
std::string typeOf(std::string_view length, char c) {
  // MSVC's sizes in glibc's words: I64 and q are ll, I32 none, I (size_t) z.
  std::string size(length);
  if (size == "I64" || size == "q" || size == "L") size = "ll";
  if (size == "I32") size.clear();
  if (size == "I") size = "z";
  switch (c) {
    case 'd':
    case 'i':
      return size + 'd';
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      return size + 'u';
    case 'n':
      return size + 'n';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return length == "L" ? "Lf" : "f";  // 'l' changes nothing here
    case 'c':
    case 's': {
      // %lc, %wc and %C are a wide char; %hc a narrow one, as %c is in a narrow printf.
      const bool wide = length == "l" || length == "w";
      return std::string(1, wide ? static_cast<char>(c - 'a' + 'A') : c);
    }
    case 'C':
    case 'S':
      return std::string(1, c);
    case 'p':
      return "p";
    default:
      return "";
  }
}

// What reading a text gathers before its arguments are in order: the arguments of
// numbered conversions with their numbers, and the others' in turn, joined; and, where
// asked for, the first conversions as written.
struct Arguments {
  std::vector<std::pair<unsigned, std::string>> numbered;
  std::string inTurn;
  bool anyInTurn = false;
  bool zero = false;  // an argument numbered 0
  std::string* written = nullptr;
  std::size_t mostWritten = 0;
};

void appendJoined(std::string& list, std::string_view item, const char* separator) {
  if (!list.empty()) list += separator;
  list += item;
}

// Reads a number of at most four digits followed by '$' at text[i], moving i past it: the
// number, or 0 (and i unmoved) where there is none.
unsigned numberAt(std::string_view text, std::size_t& i, bool& zero) {
  std::size_t digits = i;
  unsigned number = 0;
  while (digits < text.size() && isAsciiDigit(text[digits]) && digits - i < 4)
    number = number * 10 + static_cast<unsigned>(text[digits++] - '0');
  if (digits == i || digits >= text.size() || text[digits] != '$') return 0;
  i = digits + 1;
  if (number == 0) zero = true;
  return number == 0 ? 0 : number;
}

// Reads the printf conversion whose '%' is at text[at]; adds it to found and gathered and
// returns where it ends, or at + 1 when it is none.
std::size_t readConversion(std::string_view text, std::size_t at, Placeholders& found,
                           Arguments& gathered) {
  std::size_t i = at + 1;
  bool zero = false;
  std::size_t before = i;
  const unsigned position = numberAt(text, i, zero);
  const bool numbered = i != before;
  // Each argument it takes: a '*' width and precision first, then its own.
  std::vector<std::pair<unsigned, std::string>> taken;
  while (i < text.size() && std::strchr("-+#0'", text[i]) != nullptr) ++i;  // flags, not ' '
  auto star = [&]() {
    if (i < text.size() && text[i] == '*') {
      ++i;
      before = i;
      const unsigned number = numberAt(text, i, zero);
      taken.emplace_back(i != before ? number : 0, "d");
      if (i == before && numbered) gathered.anyInTurn = true;  // %1$*d mixes the two
    }
  };
  star();
  while (i < text.size() && isAsciiDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    star();
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
  }
  std::string_view length;
  for (const char* modifier :
       {"I64", "I32", "hh", "ll", "h", "l", "L", "j", "z", "t", "I", "q", "w"}) {
    if (text.substr(i).rfind(modifier, 0) == 0) {
      length = modifier;
      i += std::strlen(modifier);
      break;
    }
  }
  const std::string type = i < text.size() ? typeOf(length, text[i]) : std::string();
  if (type.empty()) return at + 1;
  taken.emplace_back(position, type);
  if (gathered.written == nullptr) {
    for (auto& [number, argument] : taken) {
      if (number != 0) {
        gathered.numbered.emplace_back(number, std::move(argument));
      } else {
        gathered.inTurn += argument + ';';
        gathered.anyInTurn = true;
      }
    }
    gathered.zero |= zero;
  }
  if (gathered.written != nullptr && found.printfCount < gathered.mostWritten)
    appendJoined(*gathered.written, text.substr(at, i + 1 - at), " ");
  ++found.printfCount;
  found.positional |= numbered;
  return i + 1;
}

// Reads the .NET placeholder whose '{' is at text[at]: {index[,alignment][:format]}.
std::size_t readDotnet(std::string_view text, std::size_t at, Placeholders& found) {
  std::size_t i = at + 1;
  unsigned index = 0;
  const std::size_t first = i;
  while (i < text.size() && isAsciiDigit(text[i]) && i - first < 6)
    index = index * 10 + (text[i++] - '0');
  if (i == first) return at + 1;
  if (i < text.size() && text[i] == ',') {
    ++i;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t width = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    if (i == width) return at + 1;
  }
  if (i < text.size() && text[i] == ':') {
    while (i < text.size() && text[i] != '}' && text[i] != '{') ++i;
  }
  if (i >= text.size() || text[i] != '}') return at + 1;
  found.dotnetIndices.insert(index);
  return i + 1;
}

}  // namespace

bool mayHoldPlaceholders(std::string_view text) noexcept {
  return text.find_first_of("%{&") != std::string_view::npos;
}

namespace {

// Whether a byte is part of a word: an ASCII letter or digit, or of a character beyond ASCII.
bool inWord(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || static_cast<unsigned char>(c) >= 0x80;
}

// Whether the '&' at text[i] marks an accelerator: before a letter, digit or character
// beyond ASCII, but not in an entity (&gt;, &#169;), nor between two words where the next
// does not go on in lower case (Drag&Drop, B&W, R&D, ドラッグ&ドロップ), which is an ampersand.
bool marksAccelerator(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || !inWord(text[i + 1])) return false;
  std::size_t end = i + 1;
  if (text[end] == '#') ++end;
  while (end < text.size() && (isAsciiLetter(text[end]) || isAsciiDigit(text[end]))) ++end;
  if (end < text.size() && text[end] == ';' && end > i + 1) return false;  // an entity
  const char next = text[i + 1];
  return !(i > 0 && inWord(text[i - 1]) && !(next >= 'a' && next <= 'z'));
}

// Reads text's placeholders into found, with gathered's first conversions as written.
void readPlaceholders(std::string_view text, Placeholders& found, Arguments& gathered) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool doubled = i + 1 < text.size() && text[i + 1] == c;
    if ((c == '%' || c == '{' || c == '}' || c == '&') && doubled) {
      i += 2;  // %%, {{, }} and && are the characters themselves
    } else if (c == '%') {
      i = readConversion(text, i, found, gathered);
    } else if (c == '{') {
      const std::size_t after = readDotnet(text, i, found);
      if (after == i + 1) found.dotnetLoneBrace = true;
      i = after;
    } else if (c == '}') {
      found.dotnetLoneBrace = true;
      ++i;
    } else if (c == '&') {
      if (marksAccelerator(text, i) && found.accelerators < 2) ++found.accelerators;
      ++i;
    } else {
      ++i;
    }
  }
}

}  // namespace

Placeholders placeholdersOf(std::string_view text) {
  Placeholders found;
  Arguments gathered;
  readPlaceholders(text, found, gathered);
  if (gathered.zero) {
    found.printfProblem = "it has an argument number 0 (%0$)";
  } else if (!gathered.numbered.empty() && gathered.anyInTurn) {
    found.printfProblem = "it mixes numbered conversions (%1$s) with unnumbered ones";
  }
  if (gathered.numbered.empty()) {
    found.printfArguments = std::move(gathered.inTurn);
  } else {
    // Argument by argument: each number used, each once or of one type, none left out.
    std::stable_sort(gathered.numbered.begin(), gathered.numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    unsigned expected = 1;
    for (std::size_t n = 0; n < gathered.numbered.size(); ++n) {
      const auto& [number, type] = gathered.numbered[n];
      if (n > 0 && number == gathered.numbered[n - 1].first) {
        if (type != gathered.numbered[n - 1].second && found.printfProblem.empty()) {
          found.printfProblem = "it takes argument " + std::to_string(number) + " as " +
                                gathered.numbered[n - 1].second + " and as " + type;
        }
        continue;
      }
      if (number != expected && found.printfProblem.empty()) {
        found.printfProblem = "it takes argument " + std::to_string(number) +
                              " but leaves out argument " + std::to_string(expected);
      }
      expected = number + 1;
      found.printfArguments += type + ';';
    }
  }
  found.printfArguments.shrink_to_fit();  // kept, for the fallback's texts, at its size
  return found;
}

std::string printfConversionsOf(std::string_view text, std::size_t most) {
  Placeholders found;
  Arguments gathered;
  std::string written;
  gathered.written = &written;
  gathered.mostWritten = most;
  readPlaceholders(text, found, gathered);
  if (found.printfCount == 0) return "none";
  if (found.printfCount > most)
    written += " and " + std::to_string(found.printfCount - most) + " more";
  return written;
}

}  // namespace i18nres::tool
