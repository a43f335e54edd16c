/*
 * Asks libiconv what a character or a text becomes in another encoding, and builds the lookalikes
 * and the names shown to users on the answers. convertAll does the asking for single characters:
 * hasForm and gb2312Lookalike go through it and keep what they learn in static maps until the
 * program ends. fixLookalikes looks up each character of a text and then tries the whole result
 * with a TextConverter.
 */
#include "encoding_forms.hpp"

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include "ascii.hpp"
#include "convert.hpp"
#include "iconv_call.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

// Only counts: each chunk overwrites the last, so the memory used does not grow with the text.
// E2BIG means that the chunk is full, and the loop goes on from where in stopped. An empty text
// gives 0 once the converter opens.
std::optional<std::size_t> encodedLength(std::string_view utf8, const std::string& encoding) {
  const IconvDescriptor cd(encoding.c_str(), "UTF-8");
  if (!cd) return std::nullopt;
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  std::size_t length = 0;
  char chunk[4096];
  while (inLeft > 0) {
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    const std::size_t result = convertBytes(cd.get(), &in, &inLeft, &out, &outLeft);
    length += sizeof chunk - outLeft;
    if (result == kIconvFailed && errno != E2BIG) return std::nullopt;
  }
  return length;
}

// Converts all of in between two encodings, or nothing.
std::optional<std::string> convertAll(const char* to, const char* from, std::string_view in) {
  const IconvDescriptor cd(to, from);
  if (!cd) return std::nullopt;
  // In one pass into room for half as much again, which most conversions fit; else
  // measured through a small buffer and converted again into exactly the room it needs.
  // Room for four bytes of each, made at once, would hold four times a large file, and a
  // buffer that grows holds two copies as it does.
  enum class Outcome { Done, NoRoom, Refused };  // refused, or not reversible
  // libiconv returns the number of irreversible conversions, so a positive result is refused just
  // as an error is. out is cut to the bytes written, whatever the outcome.
  const auto convertInto = [&cd, in](std::string& out) {
    const char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = convertBytes(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    out.resize(out.size() - outLeft);
    if (result == static_cast<std::size_t>(-1) && errno == E2BIG) return Outcome::NoRoom;
    return result == 0 && inLeft == 0 ? Outcome::Done : Outcome::Refused;
  };
  // 100 bytes get 100 + 50 + 16 = 166; a single byte, whose half is 0, still gets 17.
  std::string out(in.size() + in.size() / 2 + 16, '\0');
  Outcome outcome = convertInto(out);
  if (outcome == Outcome::NoRoom) {
    // Gives the first buffer back before the final one is made, so that the two are not held
    // together; clear could keep the memory.
    std::string().swap(out);
    convertBytes(cd.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::size_t length = 0;
    const char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char scratch[16384];
    std::size_t result = 0;
    do {
      char* outPtr = scratch;
      std::size_t outLeft = sizeof scratch;
      result = convertBytes(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
      length += sizeof scratch - outLeft;
    } while (result == static_cast<std::size_t>(-1) && errno == E2BIG);
    if (result != 0 || inLeft != 0) return std::nullopt;
    // Measuring may have left the converter in another shift state, and the second pass must start
    // from the same state to fill exactly the length measured.
    convertBytes(cd.get(), nullptr, nullptr, nullptr, nullptr);
    out.assign(length, '\0');
    outcome = convertInto(out);
  }
  if (outcome != Outcome::Done) return std::nullopt;
  return out;
}

// An encoding that cannot be opened answers false too, and that is remembered. Names are kept as
// spelled, so two spellings are asked separately.
bool hasForm(char32_t codePoint, const std::string& encoding) {
  static std::map<std::pair<std::string, char32_t>, bool> known;
  const auto key = std::make_pair(encoding, codePoint);
  if (const auto found = known.find(key); found != known.end()) return found->second;
  const bool has = convertAll(encoding.c_str(), "UTF-8", utf8Of(codePoint)).has_value();
  known.emplace(key, has);
  return has;
}

bool isGb2312(const std::string& encoding) { return equalsIgnoringAsciiCase(encoding, "GB2312"); }

std::string utf8Of(char32_t codePoint) {
  char bytes[4];
  return std::string(bytes, encodeUtf8(codePoint, bytes));
}

// U+2014 has no GB2312 form; CP936 gives it the bytes A1 AA, which GB2312 reads as U+2015, so the
// answer is U+2015 with code 0xA1AA. That a character has no lookalike is remembered too, as an
// empty answer.
std::optional<Lookalike> gb2312Lookalike(char32_t codePoint) {
  static std::map<char32_t, std::optional<Lookalike>> known;
  if (const auto found = known.find(codePoint); found != known.end()) return found->second;
  std::optional<Lookalike> answer;
  const std::string utf8 = utf8Of(codePoint);
  if (!convertAll("gb2312", "UTF-8", utf8)) {
    const std::optional<std::string> cp936 = convertAll("CP936", "UTF-8", utf8);
    // Two bytes that GB2312 reads back, so both in its range A1..FE.
    if (cp936 && cp936->size() == 2) {
      if (const std::optional<std::string> back = convertAll("UTF-8", "gb2312", *cp936)) {
        const auto decoded = decodeUtf8(*back, 0);
        if (decoded && decoded->second == back->size() && decoded->first != codePoint) {
          // The bytes go through unsigned char because a signed char would turn A1 into a negative
          // number.
          answer =
              Lookalike{decoded->first,
                        static_cast<std::uint16_t>(static_cast<unsigned char>((*cp936)[0]) << 8 |
                                                   static_cast<unsigned char>((*cp936)[1]))};
        }
      }
    }
  }
  known.emplace(codePoint, answer);
  return answer;
}

namespace {

// "U+00A0".
std::string codeOf(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

}  // namespace

std::string codePointName(char32_t codePoint) {
  // A control character is named alone: shown, it could act on the terminal.
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) return codeOf(codePoint);
  return codeOf(codePoint) + " '" + utf8Of(codePoint) + "'";
}

std::string shownCharacter(char32_t c) {
  // Besides control characters these are spaces, zero-width and direction marks, line separators,
  // the soft hyphen, the byte-order mark and tag characters. The ASCII space, 0x20, shows as
  // itself.
  const bool unseen = c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 ||
                      (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                      (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF ||
                      (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
  return unseen ? codeOf(c) : utf8Of(c);
}

std::string lookalikeName(const Lookalike& lookalike) {
  char code[8];
  std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(lookalike.code));
  return codePointName(lookalike.codePoint) + " (" + code + ")";
}

std::optional<Replaced> fixLookalikes(std::string_view text) {
  Replaced result{std::string(), {}};
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decodeUtf8(text, i);
    const std::size_t length = decoded ? decoded->second : 1;
    const auto lookalike = decoded ? gb2312Lookalike(decoded->first) : std::nullopt;
    if (lookalike) {
      result.text += utf8Of(lookalike->codePoint);
      ++result.replacedCounts[decoded->first];
    } else {
      result.text.append(text.substr(i, length));
    }
    i += length;
  }
  if (result.replacedCounts.empty()) return std::nullopt;
  TextConverter converter;
  // One character that GB2312 lacks and that has no lookalike is enough to drop the whole result,
  // so a text is never half fixed.
  if (!handsOutChosenEncoding(converter.convertEntryText(result.text).conversion))
    return std::nullopt;
  return result;
}

}  // namespace i18nres::tool
