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
    if (!decoded || isControl(decoded->first) || decoded->first == '"') return true;
    i += decoded->second;
  }
  return false;
}

void appendHex(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    out += escaped;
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
    const std::size_t length = decoded ? decoded->second : 1;
    const std::string_view sequence = bytes.substr(i, length);
    i += length;
    if (!decoded) {
      appendHex(out, sequence);
      continue;
    }
    if (const char* escape = length == 1 ? cEscape(sequence[0]) : nullptr) {
      out += escape;
    } else if (isControl(decoded->first)) {
      appendHex(out, sequence);
    } else {
      out += sequence;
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
