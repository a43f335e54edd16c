#include "placeholders.hpp"

#include <algorithm>
#include <cstring>

#include "ascii.hpp"

namespace i18nres::tool {

namespace {

// The class of the argument a conversion character takes, or null when c is none.
const char* classOf(char c) noexcept {
  switch (c) {
    case 'd':
    case 'i':
      return "int";
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      return "unsigned";
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return "double";
    case 'c':
      return "char";
    case 'C':
      return "wide char";  // MSVC: the other width's char
    case 's':
      return "string";
    case 'S':
      return "wide string";  // MSVC: the other width's string
    case 'p':
      return "pointer";
    case 'n':
      return "count";
    default:
      return nullptr;
  }
}

// Reads the printf conversion whose '%' is at text[at]; adds it to found and returns where
// it ends, or at + 1 when it is none.
std::size_t readConversion(std::string_view text, std::size_t at, Placeholders& found) {
  std::size_t i = at + 1;
  std::vector<std::string> arguments;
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
    arguments.emplace_back("int");
    ++i;
  }
  while (i < text.size() && isAsciiDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (i < text.size() && text[i] == '*') {
      arguments.emplace_back("int");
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
  const char* type = i < text.size() ? classOf(text[i]) : nullptr;
  if (type == nullptr) return at + 1;
  arguments.push_back(length.empty() ? type : length + " " + type);
  for (std::string& argument : arguments) {
    // Positional arguments go by their number, the others in turn after them.
    const unsigned order =
        position != 0 ? position : 10000 + static_cast<unsigned>(found.ordered.size());
    found.ordered.emplace_back(order, std::move(argument));
  }
  found.printfConversions.emplace_back(text.substr(at, i + 1 - at));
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

Placeholders placeholdersOf(std::string_view text) {
  Placeholders found;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool doubled = i + 1 < text.size() && text[i + 1] == c;
    if ((c == '%' || c == '{' || c == '&') && doubled) {
      i += 2;  // %%, {{ and && are the characters themselves
    } else if (c == '%') {
      i = readConversion(text, i, found);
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
  std::stable_sort(found.ordered.begin(), found.ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, argument] : found.ordered)
    found.printfArguments.push_back(std::move(argument));
  found.ordered.clear();
  return found;
}

}  // namespace i18nres::tool
