#include "pseudo.hpp"

#include <cstring>

#include "ascii.hpp"
#include "encoding_forms.hpp"
#include "po.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

namespace {

// Stand-ins for each letter, the first the encoding holds wins: accented forms, then the
// full-width form.
struct StandIns {
  char letter;
  const char* accented;  // UTF-8
};
constexpr StandIns kStandIns[] = {
    {'A', "ÅÁÀÂÄÃĀǍ"}, {'C', "ÇĆČ"},      {'D', "ĎĐ"},     {'E', "ÉÈÊËĒĚ"}, {'G', "ĜĞ"},
    {'H', "Ĥ"},        {'I', "ÍÌÎÏĪǏ"},   {'J', "Ĵ"},      {'K', "Ķ"},      {'L', "ĹĽŁ"},
    {'N', "ÑŃŇ"},      {'O', "ÖÓÒÔÕØŌǑ"}, {'R', "ŔŘ"},     {'S', "ŠŚŞ"},    {'T', "ŤŢ"},
    {'U', "ÜÚÙÛŪǓ"},   {'W', "Ŵ"},        {'Y', "ÝŶŸ"},    {'Z', "ŽŹŻ"},    {'a', "åáàâäãāǎ"},
    {'c', "çćč"},      {'d', "ďđ"},       {'e', "éèêëēě"}, {'g', "ĝğ"},     {'h', "ĥ"},
    {'i', "íìîïīǐ"},   {'j', "ĵ"},        {'k', "ķ"},      {'l', "ĺľł"},    {'n', "ñńň"},
    {'o', "öóòôõøōǒ"}, {'r', "ŕř"},       {'s', "šśş"},    {'t', "ťţ"},     {'u', "üúùûūǔ"},
    {'w', "ŵ"},        {'y', "ýÿŷ"},      {'z', "žźż"},
};

// The encoded size of text in alphabet's encoding, or 0 where it does not convert.
std::size_t encodedSize(std::string_view text, const PseudoAlphabet& alphabet) {
  const std::optional<std::string> encoded = convertAll(alphabet.encoding.c_str(), "UTF-8", text);
  return encoded ? encoded->size() : 0;
}

// The length of what starts at text[i] and a pseudo text keeps as it is: a printf
// conversion, a .NET placeholder or doubled brace, "%%", an accelerator with its letter, a
// markup tag, a backslash escape; 0 for anything else.
std::size_t keptAt(std::string_view text, std::size_t i) {
  const char c = text[i];
  const std::size_t left = text.size() - i;
  if (left >= 2 && (c == '%' || c == '{' || c == '}' || c == '&') && text[i + 1] == c) return 2;
  if (c == '\\' && left >= 2) return 2;
  if (c == '&' && left >= 2 && (isAsciiLetter(text[i + 1]) || isAsciiDigit(text[i + 1])))
    return 2;  // the key stays the key
  if (c == '%') {
    std::size_t end = i + 1;
    while (end < text.size() && std::strchr("0123456789$*.-+#'hlLqjztIw", text[end]) != nullptr)
      ++end;
    if (end < text.size() && std::strchr("diouxXeEfFgGaAcCsSpn", text[end]) != nullptr)
      return end + 1 - i;
    return 0;
  }
  if (c == '{') {
    const std::size_t close = text.find('}', i);
    if (close != std::string_view::npos && close > i + 1 && isAsciiDigit(text[i + 1]))
      return close + 1 - i;
    return 0;
  }
  if (c == '<' && left >= 2 && (isAsciiLetter(text[i + 1]) || text[i + 1] == '/')) {
    const std::size_t close = text.find('>', i);
    if (close != std::string_view::npos) return close + 1 - i;
  }
  return 0;
}

}  // namespace

PseudoAlphabet pseudoAlphabet(const std::string& encoding) {
  PseudoAlphabet alphabet;
  alphabet.encoding = encoding;
  for (char letter = 'A'; letter <= 'z'; ++letter) {
    if (!isAsciiLetter(letter)) continue;
    std::vector<char32_t> candidates;
    for (const StandIns& row : kStandIns) {
      if (row.letter != letter) continue;
      const auto* p = reinterpret_cast<const unsigned char*>(row.accented);
      const unsigned char* const end = p + std::strlen(row.accented);
      while (p < end) candidates.push_back(decodeNextUtf8(p, end));
    }
    const char32_t fullWidth = letter <= 'Z' ? 0xFF21 + (letter - 'A') : 0xFF41 + (letter - 'a');
    candidates.push_back(fullWidth);
    for (const char32_t candidate : candidates) {
      if (hasForm(candidate, encoding)) {
        alphabet.letters[static_cast<unsigned char>(letter)] = utf8Of(candidate);
        break;
      }
    }
  }
  if (leadBytesOf(encoding) != nullptr) {  // two-byte characters whose second may be 0x5C
    // The CJK characters whose second byte is 0x5C, the first few found.
    for (char32_t c = 0x3041; c <= 0x9FFF && alphabet.fillers.size() < 3; ++c) {
      const std::string utf8 = utf8Of(c);
      const std::optional<std::string> encoded = convertAll(encoding.c_str(), "UTF-8", utf8);
      if (encoded && encoded->size() == 2 && (*encoded)[1] == '\x5C')
        alphabet.fillers.push_back(utf8);
      if (c == 0x30FF) c = 0x4DFF;  // from kana on to the unified ideographs
    }
  }
  if (alphabet.fillers.empty()) {
    for (const char32_t c : {char32_t{0x00B7}, char32_t{0x2026}, char32_t{'~'}}) {
      if (hasForm(c, encoding) || c < 0x80) {
        alphabet.fillers.push_back(utf8Of(c));
        break;
      }
    }
  }
  return alphabet;
}

std::string pseudoText(std::string_view text, const PseudoAlphabet& alphabet, std::size_t most) {
  std::string out = "[";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t kept = keptAt(text, i)) {
      out.append(text, i, kept);
      i += kept;
      ++characters;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 128 && !alphabet.letters[c].empty()) {
      out += alphabet.letters[c];
      ++i;
    } else {
      // Another character, whole: it stays.
      const auto decoded = decodeUtf8(text, i);
      const std::size_t length = decoded ? decoded->second : 1;
      out.append(text, i, length);
      i += length;
    }
    ++characters;
  }
  const std::size_t percent = characters <= 10 ? 50 : characters <= 20 ? 40 : 30;
  const std::size_t padding = (characters * percent + 99) / 100;
  for (std::size_t n = 0; n < padding; ++n) out += alphabet.fillers[n % alphabet.fillers.size()];
  if (most != 0) {
    // As many fillers as fit, then ASCII for the last bytes.
    const std::size_t fillerSize = encodedSize(alphabet.fillers[0], alphabet);
    std::size_t size = encodedSize(out + "]", alphabet);
    for (std::size_t n = 0; size != 0 && fillerSize != 0 && size + fillerSize <= most; ++n) {
      out += alphabet.fillers[n % alphabet.fillers.size()];
      size += fillerSize;
    }
    while (size != 0 && size < most) {
      out += '.';
      ++size;
    }
  }
  return out + "]";
}

}  // namespace i18nres::tool
