#include "placeholders.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ascii.hpp"

namespace i18nres::tool {

namespace {

// The class of the argument a conversion character takes, as the conversion character that
// stands for it ('d' for int, 'u' for unsigned, 'f' for double; 'c', 'C', 's', 'S', 'p' and
// 'n' for themselves), or 0 when c is none.
char classOf(char c) noexcept {
  switch (c) {
    case 'd':
    case 'i':
      return 'd';
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      return 'u';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return 'f';
    case 'c':
    case 'C':  // MSVC: the other width's char
    case 's':
    case 'S':  // MSVC: the other width's string
    case 'p':
    case 'n':
      return c;
    default:
      return 0;
  }
}

// What reading a text gathers before its arguments are in order: the arguments of
// positional conversions with their numbers, and the others' in turn, joined; and, where
// asked for, the first conversions as written.
struct Arguments {
  std::vector<std::pair<unsigned, std::string>> positional;
  std::string inTurn;
  std::string* written = nullptr;
  std::size_t mostWritten = 0;
};

void appendJoined(std::string& list, std::string_view item, const char* separator) {
  if (!list.empty()) list += separator;
  list += item;
}

// Reads the printf conversion whose '%' is at text[at]; adds it to found and gathered and
// returns where it ends, or at + 1 when it is none.
std::size_t readConversion(std::string_view text, std::size_t at, Placeholders& found,
                           Arguments& gathered) {
  std::size_t i = at + 1;
  std::string arguments;  // each as its length modifier and class, ended by ';'
  const bool gathering = gathered.written == nullptr;  // else only the conversions
  unsigned position = 0;
  // %N$: a positional conversion.
  std::size_t digits = i;
  while (digits < text.size() && isAsciiDigit(text[digits]) && digits - i < 4)
    position = position * 10 + static_cast<unsigned>(text[digits++] - '0');
  if (digits > i && digits < text.size() && text[digits] == '$') {
    i = digits + 1;
  } else {
    position = 0;
  }
  while (i < text.size() && std::strchr("-+#0'", text[i]) != nullptr) ++i;  // flags, not ' '
  if (i < text.size() && text[i] == '*') {
    arguments += "d;";
    ++i;
  }
  while (i < text.size() && isAsciiDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (i < text.size() && text[i] == '*') {
      arguments += "d;";
      ++i;
    }
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
  }
  std::string length;
  for (const char* modifier : {"I64", "I32", "hh", "ll", "h", "l", "L", "j", "z", "t", "I", "q"}) {
    if (text.substr(i).rfind(modifier, 0) == 0) {
      length = modifier;
      i += std::strlen(modifier);
      break;
    }
  }
  const char type = i < text.size() ? classOf(text[i]) : 0;
  if (type == 0) return at + 1;
  if (gathering) {
    arguments += length;
    arguments += type;
    arguments += ';';
    // Positional arguments go by their number, the others in turn after them.
    if (position != 0) {
      gathered.positional.emplace_back(position, std::move(arguments));
    } else {
      gathered.inTurn += arguments;
    }
  }
  if (gathered.written != nullptr && found.printfCount < gathered.mostWritten)
    appendJoined(*gathered.written, text.substr(at, i + 1 - at), " ");
  ++found.printfCount;
  found.positional |= position != 0;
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

// Reads text's placeholders into found, with gathered's first conversions as written.
void readPlaceholders(std::string_view text, Placeholders& found, Arguments& gathered) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool doubled = i + 1 < text.size() && text[i + 1] == c;
    if ((c == '%' || c == '{' || c == '&') && doubled) {
      i += 2;  // %%, {{ and && are the characters themselves
    } else if (c == '%') {
      i = readConversion(text, i, found, gathered);
    } else if (c == '{') {
      i = readDotnet(text, i, found);
    } else if (c == '&') {
      // An accelerator marks the letter after it; "Tom & Jerry" has none.
      const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      if (next != 0 && next != ' ' && next != '\t' && next != ';') found.accelerator = true;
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
  std::stable_sort(gathered.positional.begin(), gathered.positional.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, argument] : gathered.positional) found.printfArguments += argument;
  if (found.printfArguments.empty()) {
    found.printfArguments = std::move(gathered.inTurn);
  } else {
    found.printfArguments += gathered.inTurn;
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
