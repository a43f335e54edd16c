/*
 * Makes bytes fit to print in a message, quoting and escaping them only where something in them
 * calls for it. A first pass decides whether quotes are needed, and only then does a second build
 * the escaped copy. shown() and named() judge decoded UTF-8, while shownBytes() goes byte by byte,
 * as its input may be in another encoding.
 */
#include "shown.hpp"

#include <cstdio>

#include "utf8.hpp"

namespace i18nres::tool {

namespace {

// Whether a code point is a control character that a terminal may act on.
bool isControl(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool needsQuotes(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto decoded = decodeUtf8(bytes, i);
    // A backslash alone does not ask for quotes: a\b stays as it is, and its backslash is doubled
    // only when something else forces them.
    if (!decoded || isControl(decoded->first) || isBidiControl(decoded->first) ||
        decoded->first == '"')
      return true;
    i += decoded->second;
  }
  return false;
}

void appendHex(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    char escaped[5];
    // The cast keeps a byte from 0x80 up from being sign-extended: 0xE9 gives \xE9. The five chars
    // hold those four and the NUL.
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    out += escaped;
  }
}

// The bytes, escaped as shown() escapes them, less the quotes.
void appendEscaped(std::string& out, std::string_view sequence, char32_t c) {
  // Tried first, since tab, LF and CR are control characters too and would otherwise come out as
  // \xNN.
  if (const char* escape = sequence.size() == 1 ? cEscape(sequence[0]) : nullptr) {
    out += escape;
  } else if (isControl(c)) {
    // Escapes the encoded bytes, not the code point: U+0085 becomes \xC2\x85.
    appendHex(out, sequence);
  } else if (isBidiControl(c)) {
    char escaped[12];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
    out += escaped;
  } else {
    out += sequence;
  }
}

}  // namespace

const char* cEscape(char c) noexcept {
  switch (c) {
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      return nullptr;
  }
}

std::string shown(std::string_view bytes) {
  if (!needsQuotes(bytes)) return std::string(bytes);
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const auto decoded = decodeUtf8(bytes, i);
    // A byte that does not decode is stepped over alone, so that decoding resumes at the very next
    // byte.
    const std::size_t length = decoded ? decoded->second : 1;
    const std::string_view sequence = bytes.substr(i, length);
    i += length;
    if (!decoded) {
      appendHex(out, sequence);
      continue;
    }
    appendEscaped(out, sequence, decoded->first);
  }
  return out + "\"";
}

std::string shownBytes(std::string_view bytes) {
  const auto plain = [](unsigned char c) {
    return c >= 0x80 || (c >= 0x20 && c != 0x7F && c != '"');
  };
  bool quoted = false;
  for (const char c : bytes) quoted = quoted || !plain(static_cast<unsigned char>(c));
  if (!quoted) return std::string(bytes);
  std::string out = "\"";
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += c;
    } else {
      // Below 0x80 the byte is its own code point, so it can be passed as both sequence and
      // character.
      appendEscaped(out, std::string_view(&c, 1), static_cast<unsigned char>(c));
    }
  }
  return out + "\"";
}

std::string named(std::string_view bytes) {
  if (needsQuotes(bytes) || bytes.find('\'') != std::string_view::npos) return shown(bytes);
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '\'';
  out += bytes;
  out += '\'';
  return out;
}

}  // namespace i18nres::tool
