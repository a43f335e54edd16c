#include "po.hpp"
#include "key_hash.hpp"
#include "shown.hpp"
#include "utf8.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace i18nres::tool {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The value of the escape whose letter is at s[i], which it moves to the escape's last
// byte; throws PoError for an escape that msgfmt refuses.
char unescape(std::string_view s, std::size_t& i, std::size_t line) {
  constexpr std::string_view kLetters = "ntrabfv\\\"";
  constexpr std::string_view kValues = "\n\t\r\a\b\f\v\\\"";
  const char e = s[i];
  if (const std::size_t at = kLetters.find(e); at != std::string_view::npos) return kValues[at];
  if (e == 'x') {
    int value = 0, digits = 0;
    while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
      const char h = s[++i];
      value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
      ++digits;
    }
    if (digits == 0 || value > 0xFF) throw PoError(line, "a bad \\x escape");
    return static_cast<char>(value);
  }
  if (e >= '0' && e <= '7') {
    int value = e - '0';
    for (int n = 1; n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++n) {
      value = value * 8 + (s[++i] - '0');
    }
    if (value > 0xFF) throw PoError(line, "a bad octal escape");
    return static_cast<char>(value);
  }
  throw PoError(line, "an unknown escape");
}

// How many bytes the character that starts at s[i] takes, in a charset of these lead bytes:
// 2 for a lead byte with a byte after it, else 1. (A four-byte GB18030 character is two
// such pairs, whose second bytes are digits.)
std::size_t characterAt(std::string_view s, std::size_t i, PoLeadBytes lead) {
  return lead != nullptr && lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Decodes one quoted PO string, the whole of s; throws on anything else.
std::string unquote(std::string_view s, std::size_t line, PoLeadBytes lead) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"')
    throw PoError(line, "a string must be in quotes");
  s = s.substr(1, s.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') throw PoError(line, "a quote inside a string must be escaped");
    if (const std::size_t size = characterAt(s, i, lead); size > 1) {
      out.append(s, i, size);  // its second byte may be 0x5C, and is no backslash
      i += size - 1;
      continue;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) throw PoError(line, "a string ends in a lone backslash");
    out += unescape(s, i, line);
  }
  return out;
}

}  // namespace

std::string charsetNamedIn(std::string_view text) {
  const std::size_t at = text.find("charset=");
  if (at == std::string_view::npos) return {};
  std::size_t end = at + 8;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                               std::strchr("-_.:", text[end]) != nullptr))
    ++end;
  return std::string(text.substr(at + 8, end - at - 8));
}

std::string PoFile::charset() const {
  return charsetNamedIn(headerField("Content-Type").value_or(""));
}

std::string headerCharset(std::string_view bytes) {
  std::string id, text;
  std::string* target = nullptr;  // what a string alone on its line continues
  bool first = true;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    if (first && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
      line.remove_prefix(kByteOrderMark.size());
    first = false;
    line = trimmed(line);
    if (line.empty() || line.front() == '#') {
      if (target == &text) break;  // the header entry ends
      continue;
    }
    std::string_view keyword, rest = line;
    if (line.front() != '"') {
      const std::size_t space = line.find_first_of(" \t");
      keyword = line.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view() : trimmed(line.substr(space));
      if (target == &text) break;  // the next message
      if (keyword == "msgid" && target == nullptr) {
        target = &id;
      } else if (keyword == "msgstr" && target == &id) {
        target = &text;
      } else {
        return {};  // a msgctxt, or any other first message: no header entry
      }
      if (rest.empty()) continue;
    }
    // The bytes between a string's quotes, as they stand.
    if (target == nullptr || rest.size() < 2 || rest.front() != '"') return {};
    const std::size_t close = rest.rfind('"');
    if (close == 0) return {};
    target->append(rest.substr(1, close - 1));
    if (target == &id && !id.empty()) return {};  // a message with a msgid: not the header
  }
  if (target != &text) return {};
  // Its fields, each ended by the escape \n.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string_view field = trimmed(std::string_view(text).substr(at, end - at));
    if (field.substr(0, 13) == "Content-Type:") return charsetNamedIn(field);
    at = end + 2;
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

namespace {

// Reads a PO file line by line as GNU gettext's grammar has it: [msgctxt] msgid
// [msgid_plural] then msgstr, or msgstr[N] after msgid_plural, each keyword once, with
// comments only between messages. What GNU refuses is refused, so that nothing is taken
// from a message whose parts could be read two ways.
class PoReader {
 public:
  explicit PoReader(PoLeadBytes lead) : lead_(lead) {}

  PoFile read(std::string_view bytes) {
    while (!bytes.empty()) {
      ++line_;
      const std::size_t lf = bytes.find('\n');
      std::string_view text = bytes.substr(0, lf);
      bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
      left_ = bytes.size();
      if (line_ == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
      readLine(trimmed(text));
    }
    finish();
    return std::move(file_);
  }

 private:
  enum class Part { None, Context, Id, IdPlural, Text };

  [[noreturn]] void fail(const std::string& what) const { throw PoError(line_, what); }

  void readLine(std::string_view text) {
    if (text.empty()) return;
    bool obsolete = false;
    if (text.substr(0, 2) == "#~") {
      obsolete = true;
      text = trimmed(text.substr(2));
      if (text.empty() || text.front() == '|') return;  // a previous msgid of it
    } else if (text.front() == '#') {
      comment(text);
      return;
    }
    if (text.front() == '"') {
      if (target_ == nullptr) fail("a string of no keyword");
      if (obsolete != current_.obsolete) fail("a string of another message ('#~' differs)");
      // A string of megabytes takes at once all the room that the rest of the file could
      // give it, rather than doubling, with a copy each time, as it grows.
      if (target_->size() > kLongString && target_->capacity() < target_->size() + left_)
        target_->reserve(target_->size() + left_ + text.size());
      *target_ += unquote(withoutComment(text), line_, lead_);
      return;
    }
    const std::size_t space = text.find_first_of(" \t");
    const std::string_view keyword = text.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : trimmed(text.substr(space));
    if (keyword == "domain") {
      finish();  // names the domain of the messages that follow; i18nres has one
      return;
    }
    keywordLine(keyword, obsolete);
    target_->clear();
    // A keyword alone on its line takes the strings of the lines that follow.
    if (!rest.empty()) *target_ += unquote(withoutComment(rest), line_, lead_);
  }

  void comment(std::string_view text) {
    if (part_ != Part::None && part_ != Part::Text) fail("a comment inside a message");
    finish();
    if (text.substr(0, 2) == "#," && text.find("fuzzy") != std::string_view::npos)
      fuzzyNext_ = true;
  }

  void keywordLine(std::string_view keyword, bool obsolete) {
    const bool inMessage = part_ != Part::None && part_ != Part::Text;
    if (inMessage && obsolete != current_.obsolete) {
      fail(obsolete ? "an obsolete ('#~') line inside a live message"
                    : "a live line inside an obsolete ('#~') message");
    }
    if (keyword == "msgctxt") {
      if (inMessage) {
        fail("msgctxt after msgid: the message has no msgstr, or its msgctxt is out of place");
      }
      begin(obsolete);
      current_.hasContext = true;
      part_ = Part::Context;
      target_ = &current_.context;
    } else if (keyword == "msgid") {
      if (part_ == Part::Id || part_ == Part::IdPlural) fail("msgid twice in a message");
      if (part_ != Part::Context) begin(obsolete);
      part_ = Part::Id;
      target_ = &current_.id;
    } else if (keyword == "msgid_plural") {
      if (part_ != Part::Id) fail("msgid_plural must follow msgid");
      current_.plural = true;
      part_ = Part::IdPlural;
      target_ = &ignored_;
    } else if (keyword == "msgstr") {
      if (part_ == Part::Text) fail("msgstr twice in a message");
      if (part_ != Part::Id)
        fail(part_ == Part::IdPlural ? "msgstr[N] must follow msgid_plural"
                                     : "msgstr must follow msgid");
      part_ = Part::Text;
      hasText_ = true;
      target_ = &current_.text;
    } else if (keyword.substr(0, 7) == "msgstr[" && keyword.back() == ']') {
      if (!current_.plural || (part_ != Part::IdPlural && part_ != Part::Text))
        fail(std::string(keyword) + " without msgid_plural");
      const bool first = keyword == "msgstr[0]";
      if (first == (part_ == Part::Text)) fail("msgstr[0] must come first, once");
      part_ = Part::Text;
      hasText_ = true;
      target_ = first ? &current_.text : &ignored_;
    } else {
      fail("unknown keyword '" + std::string(keyword) + "'");
    }
  }

  // Starts a new message, ending the one before.
  void begin(bool obsolete) {
    finish();
    current_.line = line_;
    current_.fuzzy = fuzzyNext_;
    current_.obsolete = obsolete;
    fuzzyNext_ = false;
  }

  // Ends the message being read, if any; a message must have come to its msgstr.
  void finish() {
    if (part_ == Part::None) return;
    if (!hasText_) {
      throw PoError(current_.line, part_ == Part::Context ? "a msgctxt without msgid"
                                                          : "a message without msgstr");
    }
    if (!current_.obsolete) {
      // As gettext keys its catalogues: the context, EOT, the msgid.
      std::string key = current_.hasContext ? current_.context + '\x04' : std::string();
      key += current_.id;
      const auto [at, added] = seen_.try_emplace(std::move(key), current_.line);
      if (!added) {
        throw PoError(current_.line,
                      "the msgctxt and msgid of line " + std::to_string(at->second) + " again");
      }
    }
    // A long string that left much of that room unused gives it back.
    for (std::string* part : {&current_.context, &current_.id, &current_.text}) {
      if (part->capacity() > 2 * part->size() + kLongString) part->shrink_to_fit();
    }
    file_.messages.push_back(std::move(current_));
    current_ = PoMessage();
    part_ = Part::None;
    hasText_ = false;
    target_ = nullptr;
  }

  // A string, without a comment that follows its closing quote.
  std::string_view withoutComment(std::string_view text) const {
    if (text.empty() || text.front() != '"') return text;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (const std::size_t size = characterAt(text, i, lead_); size > 1) {
        i += size - 1;
      } else if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '"') {
        const std::string_view after = trimmed(text.substr(i + 1));
        if (!after.empty() && after.front() == '#') return text.substr(0, i + 1);
        return text;
      }
    }
    return text;
  }

  static constexpr std::size_t kLongString = std::size_t{1} << 20;

  PoLeadBytes lead_;
  PoFile file_;
  PoMessage current_;
  std::size_t left_ = 0;  // the bytes of the file after the line being read
  Part part_ = Part::None;
  bool hasText_ = false;
  bool fuzzyNext_ = false;
  std::string ignored_;            // msgid_plural, msgstr[1] on
  std::string* target_ = nullptr;  // the field that continuation strings extend
  std::size_t line_ = 0;
  // The first line of each message, by a keyed hash: a file with messages made to collide
  // under std::hash would make each insertion a long walk.
  std::unordered_map<std::string, std::size_t, KeyedHasher> seen_;
};

}  // namespace

PoFile readPo(std::string_view bytes, PoLeadBytes lead) { return PoReader(lead).read(bytes); }

namespace {

bool isBig5Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }  // and GBK's, GB18030's
bool isShiftJisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool isJohabLead(unsigned char c) {
  return (c >= 0x84 && c <= 0xD3) || (c >= 0xD8 && c <= 0xDE) || (c >= 0xE0 && c <= 0xF9);
}

}  // namespace

PoLeadBytes leadBytesOf(std::string_view charset) {
  std::string name;
  for (const char c : charset) {
    if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  for (const char* big5 : {"BIG5", "BIG5HKSCS", "CP950", "GBK", "CP936", "GB18030"}) {
    if (name == big5) return isBig5Lead;
  }
  for (const char* shiftJis : {"SHIFTJIS", "SJIS", "CP932", "MSKANJI", "WINDOWS31J"}) {
    if (name == shiftJis) return isShiftJisLead;
  }
  if (name == "JOHAB" || name == "CP1361") return isJohabLead;
  return nullptr;
}

std::string poString(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    if (const char* escape = cEscape(c)) {
      out += escape;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace i18nres::tool
