#include "convert.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "ascii.hpp"
#include "iconv_call.hpp"
#include "platform/platform.hpp"
#include "utf8.hpp"

namespace i18nres {

// libiconv's answers for one target encoding, asked once per process.
struct EncodingTable {
  // Per code point below 0x10000: the one- or two-byte form, 0 where there is none that
  // the table can give. A value below 0x100 is one byte (always 0x80 or above: a
  // character beyond ASCII never takes an ASCII byte here); any other value is two, high
  // byte first.
  std::unique_ptr<std::uint16_t[]> codes;
  // The way back, per form that codes holds (a byte at its value, two bytes at high byte
  // times 256 plus low): the character libiconv reads it as, 0 where there is none.
  std::unique_ptr<char16_t[]> characters;
  bool keepsAscii = false;  // every ASCII character is its own one-byte form
  // Windows' code page of the encoding's name, whose MultiByteToWideChar read characters;
  // 0 where libiconv read them.
  unsigned windowsCodePage = 0;
};

namespace {

// Whether every byte is below 0x80, eight at a time.
bool isAscii(std::string_view text) noexcept {
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

constexpr std::size_t kCodePoints = 0x10000;

// Asks libiconv for the form of every code point below 0x10000 in encoding. A character
// that libiconv refuses, converts irreversibly, or gives in anything but one or two bytes
// is left to libiconv. No table when libiconv does not keep ASCII as it is (the table and
// the ASCII shortcut rely on that), or memory is short.
std::unique_ptr<EncodingTable> buildTable(const std::string& encoding) noexcept {
  std::unique_ptr<EncodingTable> built(new (std::nothrow) EncodingTable);
  if (!built) return nullptr;
  const IconvDescriptor descriptor(encoding.c_str(), "UTF-8");
  if (!descriptor) return built;
  std::unique_ptr<std::uint16_t[]> table(new (std::nothrow) std::uint16_t[kCodePoints]);
  const iconv_t cd = descriptor.get();
  bool sound = true;
  for (char32_t c = 0; c < kCodePoints && sound; ++c) {
    if (table) table[c] = 0;
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (!table && c >= 0x80) break;  // only ASCII to learn
    char utf8[4];
    char form[8];
    const char* in = utf8;
    std::size_t inLeft = encodeUtf8(c, utf8);
    char* out = form;
    std::size_t outLeft = sizeof form;
    resetConversion(cd);
    const std::size_t result = convertBytes(cd, &in, &inLeft, &out, &outLeft);
    const std::size_t written = sizeof form - outLeft;
    const auto first = static_cast<unsigned char>(form[0]);
    if (c < 0x80) {
      sound = result == 0 && written == 1 && first == c;
    } else if (result == 0 && inLeft == 0 && written == 1 && first >= 0x80) {
      table[c] = first;
    } else if (result == 0 && inLeft == 0 && written == 2) {
      table[c] = static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(form[1]));
    }
  }
  built->keepsAscii = sound;
  if (!sound || !table) return built;
  // Each form read back, so that a text stored encoded gives back its characters: by
  // Windows itself where the name is one of its code pages (a host there shows the bytes
  // as Windows reads them, and a text whose form Windows reads as other characters must
  // not count as converted), else by libiconv.
  std::unique_ptr<char16_t[]> characters(new (std::nothrow) char16_t[kCodePoints]());
  const unsigned codePage = platform::windowsCodePage(encoding);
  const IconvDescriptor back("UTF-16LE", encoding.c_str());
  // The character a form of size bytes reads back as, 0 for none.
  auto readBack = [&](const char* form, std::size_t size) -> char16_t {
    if (codePage != 0) return platform::windowsCharacter(codePage, form, size);
    const char* in = form;
    std::size_t inLeft = size;
    unsigned char unit[4];
    char* out = reinterpret_cast<char*>(unit);
    std::size_t outLeft = sizeof unit;
    resetConversion(back.get());
    const std::size_t result = convertBytes(back.get(), &in, &inLeft, &out, &outLeft);
    return result == 0 && inLeft == 0 && outLeft == 2
               ? static_cast<char16_t>(unit[0] | unit[1] << 8)
               : char16_t{0};
  };
  if (characters && (codePage != 0 || back)) {
    built->windowsCodePage = codePage;
    for (char32_t c = 0x80; c < kCodePoints; ++c) {
      const std::uint16_t code = table[c];
      if (code == 0 || characters[code] != 0) continue;
      const char form[2] = {static_cast<char>(code < 0x100 ? code : code >> 8),
                            static_cast<char>(code & 0xFF)};
      characters[code] = readBack(form, code < 0x100 ? 1 : 2);
    }
    built->characters = std::move(characters);
  }
  // A character whose form reads back as another (or as none) is left to libiconv, whose
  // conversion is then read back before it counts: every text the table converts reads
  // back as itself, and needs no second look.
  if (built->characters) {
    for (char32_t c = 0x80; c < kCodePoints; ++c) {
      if (table[c] != 0 && built->characters[table[c]] != c) table[c] = 0;
    }
  }
  built->codes = std::move(table);
  return built;
}

// Holds a flag for as long as it lives: a lock that needs no allocation and nothing to
// give back, so that a DLL loaded and unloaded a thousand times leaves nothing behind.
class SpinLock {
 public:
  explicit SpinLock(std::atomic_flag& flag) noexcept : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) platform::yieldThread();
  }
  ~SpinLock() { flag_.clear(std::memory_order_release); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

 private:
  std::atomic_flag& flag_;
};

// The table of encoding, built at its first use and kept until the library is unloaded;
// null when memory is short. Loads do not overlap other calls, but tools and tests may
// convert on several threads, so the tables are found under a lock.
// At namespace scope rather than in tableFor: a static with a guard leaves winpthreads
// state behind at each unload of the DLL.
std::atomic_flag theTablesBusy = ATOMIC_FLAG_INIT;
std::map<std::string, std::unique_ptr<EncodingTable>, std::less<>> theTables;

const EncodingTable* tableFor(std::string_view encoding) noexcept {
  std::atomic_flag& busy = theTablesBusy;
  auto& tables = theTables;
  try {
    std::string name = asciiUpper(encoding);
    const SpinLock held(busy);
    if (const auto found = tables.find(name); found != tables.end()) return found->second.get();
    std::unique_ptr<EncodingTable> built = buildTable(name);
    if (!built) return nullptr;
    return tables.emplace(std::move(name), std::move(built)).first->second.get();
  } catch (...) {
    return nullptr;  // no memory for the name or the map: every text goes to libiconv
  }
}

// Converts text through the table into out (kBufferSize bytes); returns the length, or
// nothing when a character is not in it (or is not well-formed UTF-8 below U+10000) or
// the form would leave no byte of out unwritten.
std::optional<std::size_t> convertThroughTable(const std::uint16_t* table, std::string_view text,
                                               char* out) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  std::size_t length = 0;
  constexpr std::size_t kRoom = TextConverter::kBufferSize - 1;
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (length == kRoom) return std::nullopt;
      out[length++] = static_cast<char>(lead);
      ++p;
      continue;
    }
    // The table holds the Basic Multilingual Plane; 0 for surrogates and for what the
    // encoding lacks.
    const char32_t c = decodeNextUtf8(p, end);
    if (c > 0xFFFF) return std::nullopt;  // beyond the table, or not UTF-8
    const std::uint16_t code = table[c];
    if (code == 0) return std::nullopt;
    if (code < 0x100) {
      if (length == kRoom) return std::nullopt;
      out[length++] = static_cast<char>(code);
      continue;
    }
    if (kRoom - length < 2) return std::nullopt;
    out[length++] = static_cast<char>(code >> 8);
    out[length++] = static_cast<char>(code & 0xFF);
  }
  return length;
}

}  // namespace

namespace {

// Whether a char* can carry texts in encoding, as hosts read them: every ASCII character
// is its own byte, no character takes a NUL byte, and each text ends in the initial state,
// so that it reads alone. UTF-16 and UTF-32 hold NULs, and a host would get a text cut at
// the first; ISO-2022-JP, HZ and UTF-7 shift in and out, and leave a text shifted.
bool carriesChars(const IconvDescriptor& descriptor) {
  const iconv_t cd = descriptor.get();
  // Every ASCII character but NUL, then characters of the scripts hosts use.
  std::string ascii;
  for (char c = 1; c > 0 && c < 0x7F; ++c) ascii += c;
  ascii += '\x7F';
  const char* probes[] = {ascii.c_str(),  "\xE4\xB8\xAD\xE6\x96\x87",
                          "\xC3\xA9",     "\xE2\x82\xAC",
                          "\xE3\x81\x82", "\xED\x95\x9C",
                          "\xD0\x96"};
  for (const char* probe : probes) {
    char out[512];
    const char* in = probe;
    std::size_t inLeft = std::strlen(probe);
    char* to = out;
    std::size_t outLeft = sizeof out;
    resetConversion(cd);
    const std::size_t result = convertBytes(cd, &in, &inLeft, &to, &outLeft);
    const std::size_t written = sizeof out - outLeft;
    if (probe == ascii.c_str() &&
        (result != 0 || written != ascii.size() || std::memcmp(out, ascii.data(), written) != 0))
      return false;
    if (std::memchr(out, '\0', written) != nullptr) return false;
    if (result == kIconvFailed) continue;  // the encoding lacks the character: it says nothing
    // What a flush would add to end the text in the initial state: a stateful encoding.
    char* flushed = to;
    iconv(cd, nullptr, nullptr, &to, &outLeft);
    if (to != flushed) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> resolveEncoding(std::string_view name) {
  std::string chosen(name);
  if (equalsIgnoringAsciiCase(name, "ANSI")) {
    const std::optional<std::string> ansi = platform::ansiEncodingName();
    if (!ansi) return std::nullopt;
    chosen = *ansi;
  }
  if (chosen.empty()) return std::nullopt;
  const IconvDescriptor descriptor(chosen.c_str(), "UTF-8");
  if (!descriptor || !carriesChars(descriptor)) return std::nullopt;
  return chosen;
}

TextConverter::TextConverter(std::string_view encoding, Route route)
    : encoding_(encoding),
      buffer_(new char[kBufferSize]),
      readBack_(new char16_t[kBufferSize]),
      descriptor_(encoding_.c_str(), "UTF-8"),
      table_(nullptr),
      back_("UTF-16LE", encoding_.c_str()) {
  if (!descriptor_) return;
  if (const EncodingTable* table = tableFor(encoding)) {
    keepsAscii_ = table->keepsAscii;
    // The table converts only where it reads its forms back too, so that every text it
    // converts can be given back.
    if (table->characters) {
      whole_ = table;
      if (route == Route::TableFirst) table_ = table->codes.get();
    }
  }
}

TextEncoding TextConverter::textEncoding() const {
  if (whole_ == nullptr) return {encoding_, nullptr, false};
  return {encoding_, whole_->characters.get(), whole_->windowsCodePage != 0};
}

bool TextConverter::readsBackAs(std::string_view converted, std::string_view text) {
  const TextEncoding encoding = textEncoding();
  const std::optional<std::size_t> units =
      decodeStored(encoding, converted, readBack_.get(), back_.get());
  if (!units) return false;
  // The text is UTF-8 here: it converted.
  bool same = true;
  std::size_t at = 0;
  forEachUtf16Unit(text, [&](char16_t unit) {
    same = same && at < *units && readBack_[at] == unit;
    ++at;
  });
  return same && at == *units;
}

ConvertedText TextConverter::convertEntryText(std::string_view text) {
  // ASCII is its own form in GB2312 and the like: skip the converter, but keep its limit.
  if (keepsAscii_ && isAscii(text)) {
    if (text.size() < kBufferSize) return {text, Conversion::Unchanged};
    return {text, Conversion::TooLong, kBufferSize - 1};
  }
  if (!descriptor_) return {text, Conversion::NoConverter};
  if (table_ != nullptr) {
    // The table holds only forms that read back as their characters.
    if (const auto length = convertThroughTable(table_, text, buffer_.get()))
      return {std::string_view(buffer_.get(), *length), Conversion::Converted};
  }
  const ConvertedText converted = convertWithLibiconv(text);
  if (converted.conversion == Conversion::Converted && !readsBackAs(converted.text, text))
    return {text, Conversion::Irreversible, 0};
  return converted;
}

std::optional<std::size_t> decodeStored(const TextEncoding& encoding, std::string_view bytes,
                                        char16_t* out, iconv_t back) noexcept {
  if (encoding.characters != nullptr) {
    const std::size_t units = readThroughTable(encoding.characters, bytes, out);
    if (units != std::string_view::npos) return units;
    if (encoding.charactersOnly) return std::nullopt;  // Windows would read it otherwise
  }
  // libiconv, from the initial state, as the text was converted.
  std::optional<IconvDescriptor> opened;
  if (back == kNoDescriptor) {
    opened.emplace("UTF-16LE", encoding.name.c_str());
    if (!*opened) return std::nullopt;
    back = opened->get();
  }
  resetConversion(back);
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char* to = reinterpret_cast<char*>(out);
  std::size_t outLeft = bytes.size() * sizeof(char16_t);
  const std::size_t result = convertBytes(back, &in, &inLeft, &to, &outLeft);
  if (result == kIconvFailed || inLeft != 0) return std::nullopt;
  const std::size_t units = bytes.size() - outLeft / sizeof(char16_t);
  // UTF-16LE bytes to units, on whatever machine.
  const auto* raw = reinterpret_cast<const unsigned char*>(out);
  for (std::size_t i = 0; i < units; ++i) {
    out[i] = static_cast<char16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
  }
  return units;
}

ConvertedText TextConverter::convertWithLibiconv(std::string_view text) {
  const iconv_t cd = descriptor_.get();
  // Insurance for a stateful converter put in libiconv's place: every text starts afresh.
  resetConversion(cd);

  const char* in = text.data();
  std::size_t inLeft = text.size();
  char* out = buffer_.get();
  std::size_t outLeft = kBufferSize;
  const std::size_t result = convertBytes(cd, &in, &inLeft, &out, &outLeft);
  const auto stop = static_cast<std::size_t>(in - text.data());

  if (result == kIconvFailed) {
    const Conversion failure = errno == EINVAL  ? Conversion::Incomplete
                               : errno == E2BIG ? Conversion::TooLong
                                                : Conversion::Unconvertible;
    return {text, failure, stop};
  }
  if (result != 0) return {text, Conversion::Irreversible, stop};
  if (outLeft == 0) return {text, Conversion::TooLong, stop};
  // Only what this text wrote: the buffer is not cleared between texts.
  return {std::string_view(buffer_.get(), kBufferSize - outLeft), Conversion::Converted};
}

}  // namespace i18nres
