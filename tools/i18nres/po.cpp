#include "po.hpp"
#include "utf8.hpp"

#include <cctype>
#include <cstdio>

namespace i18nres::tool {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Decodes one quoted PO string, the whole of s; throws on anything else.
std::string unquote(std::string_view s, std::size_t line) {
  auto fail = [line](const char* what) { throw PoError(std::to_string(line) + ": " + what); };
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') fail("a string must be in quotes");
  s = s.substr(1, s.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') fail("a quote inside a string must be escaped");
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) fail("a string ends in a lone backslash");
    const char e = s[i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'x': {
        int value = 0, digits = 0;
        while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
          const char h = s[++i];
          value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
          ++digits;
        }
        if (digits == 0 || value > 0xFF) fail("a bad \\x escape");
        out += static_cast<char>(value);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int value = e - '0';
          for (int n = 1; n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++n) {
            value = value * 8 + (s[++i] - '0');
          }
          if (value > 0xFF) fail("a bad octal escape");
          out += static_cast<char>(value);
          break;
        }
        fail("an unknown escape");
    }
  }
  return out;
}

}  // namespace

std::string PoFile::charset() const {
  for (const PoMessage& message : messages) {
    if (message.hasContext || !message.id.empty() || message.obsolete) continue;
    const std::size_t at = message.text.find("charset=");
    if (at == std::string::npos) return {};
    const std::size_t end = message.text.find_first_of(" ;\n", at);
    return message.text.substr(at + 8, end == std::string::npos ? end : end - at - 8);
  }
  return {};
}

std::optional<std::string> PoFile::headerField(std::string_view name) const {
  for (const PoMessage& message : messages) {
    if (message.hasContext || !message.id.empty() || message.obsolete) continue;
    const std::string wanted = std::string(name) + ":";
    for (std::size_t at = 0; at < message.text.size();) {
      std::size_t end = message.text.find('\n', at);
      if (end == std::string::npos) end = message.text.size();
      const std::string_view line = std::string_view(message.text).substr(at, end - at);
      if (line.substr(0, wanted.size()) == wanted) {
        std::string_view value = line.substr(wanted.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
          value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
          value.remove_suffix(1);
        return std::string(value);
      }
      at = end + 1;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

PoFile readPo(std::string_view bytes) {
  PoFile file;
  PoMessage current;
  bool started = false;  // current has a keyword
  bool seenId = false;   // and its msgid
  bool fuzzyNext = false;
  std::string ignored;            // msgid_plural and msgstr[1] on
  std::string* target = nullptr;  // the field that continuation strings extend
  std::size_t lineNumber = 0;
  auto start = [&](bool obsolete) {
    if (started) file.messages.push_back(current);
    current = PoMessage();
    current.line = lineNumber;
    current.fuzzy = fuzzyNext;
    current.obsolete = obsolete;
    fuzzyNext = false;
    started = true;
    seenId = false;
  };
  while (!bytes.empty()) {
    ++lineNumber;
    const std::size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    if (lineNumber == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
      line.remove_prefix(kByteOrderMark.size());
    line = trimmed(line);
    if (line.empty()) continue;
    bool obsolete = false;
    if (line.substr(0, 2) == "#~") {
      obsolete = true;
      line = trimmed(line.substr(2));
      if (line.empty() || line.front() == '|') continue;  // a previous msgid of it
    } else if (line.front() == '#') {
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) {
        fuzzyNext = true;
      }
      continue;
    }
    if (line.front() == '"') {
      if (target == nullptr) throw PoError(std::to_string(lineNumber) + ": a string of no keyword");
      *target += unquote(line, lineNumber);
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : trimmed(line.substr(space));
    if (keyword == "msgctxt") {
      start(obsolete);
      current.hasContext = true;
      target = &current.context;
    } else if (keyword == "msgid") {
      if (!started || seenId) start(obsolete);
      seenId = true;
      target = &current.id;
    } else if (keyword == "msgid_plural") {
      current.plural = true;
      target = &ignored;
    } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
      target = &current.text;
    } else if (keyword.substr(0, 7) == "msgstr[") {
      target = &ignored;
    } else {
      throw PoError(std::to_string(lineNumber) + ": unknown keyword '" + std::string(keyword) +
                    "'");
    }
    if (!started) throw PoError(std::to_string(lineNumber) + ": a message must start with msgid");
    target->clear();
    *target += unquote(rest, lineNumber);
  }
  if (started) file.messages.push_back(current);
  return file;
}

std::string poString(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace i18nres::tool
