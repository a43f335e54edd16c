// The conversion of entry texts from UTF-8 to the encoding a host chose (GB2312 unless it
// chose another).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "iconv_call.hpp"
#include "language_table.hpp"
#include "utf8.hpp"

namespace i18nres {

struct EncodingTable;  // libiconv's answers for one encoding, built and kept by convert.cpp

// The longest converted form a host is handed, in whichever encoding it chose: a host's
// buffer holds it and its NUL.
constexpr std::size_t kMostEncodedBytes = 511;

// The encoding texts are stored in unless a host chooses another, as libiconv names it.
constexpr std::string_view kDefaultEncoding = "GB2312";

// The libiconv name of the encoding a host names: "ANSI" (letter case ignored) is the
// process's ANSI code page, any other name is libiconv's. Nothing when there is no ANSI
// code page (on Linux) or libiconv cannot convert from UTF-8 to it.
std::optional<std::string> resolveEncoding(std::string_view name);

// What became of one entry text. Only Unchanged and Converted hand out the chosen
// encoding (GB2312 unless a host chose another); the rest hand out the text as read.
enum class Conversion : std::uint8_t {
  Unchanged,      // pure ASCII, which the encoding leaves as it is
  Converted,      // converted to the encoding
  NoConverter,    // the conversion could not be opened
  Unconvertible,  // malformed UTF-8, or a character that the encoding lacks
  Incomplete,     // the text ends inside a UTF-8 sequence
  TooLong,        // the converted form is longer than kMostEncodedBytes
  Irreversible,   // the converter substituted something, or the converted form does not
                  // read back as the text: a character became another, or nothing
};

// Whether a text of this outcome is handed out in the chosen encoding, not as read.
constexpr bool handsOutChosenEncoding(Conversion conversion) noexcept {
  return conversion == Conversion::Unchanged || conversion == Conversion::Converted;
}

// One entry text as it is stored, and how it got so.
struct ConvertedText {
  std::string_view text;  // the encoded form, or the text exactly as read
  Conversion conversion;
  std::size_t stopOffset = 0;  // for a failure: where in the text as read it stopped
};

// Reading a stored text back through an encoding's table of characters: per one-byte form
// (at its value) and two-byte form (high byte times 256 plus low), the character it reads
// back as, 0 where the table holds none. ASCII is its own form.
//
// Writes bytes read through characters to out, which has room for bytes.size() units:
// the number of units, or npos when a form is not in it. Inline, and one pass, a run of
// ASCII and a run of other forms at a time: a UTF-16 lookup reads every text it hands out
// through it.
[[gnu::always_inline]] inline std::size_t readThroughTable(const char16_t* characters,
                                                           std::string_view bytes,
                                                           char16_t* out) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  char16_t* const first = out;
  while (p < end) {
    while (widenEightAscii(p, end, out)) {
    }
    while (p < end && *p < 0x80) *out++ = *p++;
    // One store and one step for either form, so that the loop has one tail: with a tail
    // for each, GCC's code under link-time optimisation took a jump more each character.
    while (p < end && *p >= 0x80) {
      char16_t unit = characters[*p];
      std::size_t form = 1;
      if (unit == 0) {
        unit = end - p >= 2 ? characters[p[0] << 8 | p[1]] : 0;
        if (unit == 0) return std::string_view::npos;
        form = 2;
      }
      *out++ = unit;
      p += form;
    }
  }
  return static_cast<std::size_t>(out - first);
}

// Writes the UTF-16 form of bytes, a text stored in encoding, to out, which has room for
// bytes.size() units: through the encoding's table where it holds every form, else
// through libiconv (by back, when it is open, else by a conversion opened for the call).
// Returns the number of units, or nothing when the bytes do not decode whole.
std::optional<std::size_t> decodeStored(const TextEncoding& encoding, std::string_view bytes,
                                        char16_t* out, iconv_t back = kNoDescriptor) noexcept;

// Converts the entry texts of one file load. It opens the conversion once and resets
// it before each text, so each text starts from the initial state.
//
// Most texts take a shortcut: a table of libiconv's own answer for each character in the
// encoding, built once per process and encoding, for encodings whose characters take one
// or two bytes (GB2312, code pages 936, 950, 932, 949, the single-byte ones). A text
// whose every character the table holds, and whose form fits, is converted through it;
// any other text goes to libiconv, which decides as ever. So the bytes stored are
// libiconv's, whichever libiconv is installed.
class TextConverter {
 public:
  // The output buffer; a converted text must leave one byte of it unwritten.
  static constexpr std::size_t kBufferSize = kMostEncodedBytes + 1;

  // Whether texts may take the table, or all go to libiconv (for tests that compare both).
  enum class Route { TableFirst, LibiconvOnly };

  explicit TextConverter(std::string_view encoding = kDefaultEncoding,
                         Route route = Route::TableFirst);
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // Converts a text (which ends before any NUL of its line) whole or not at all. A
  // converted text stays valid until the next call; otherwise the result is text itself.
  // A text counts as converted only when its converted form reads back as the text, so
  // that what is stored encoded gives back what was written.
  ConvertedText convertEntryText(std::string_view text);

  // What the texts it converts are in, for the table that stores them.
  TextEncoding textEncoding() const;

 private:
  ConvertedText convertWithLibiconv(std::string_view text);
  // Whether converted, the form of text, reads back as text.
  bool readsBackAs(std::string_view converted, std::string_view text);

  // Allocated first: a failure then leaves nothing open.
  std::string encoding_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char16_t[]> readBack_;  // kBufferSize units: a form read back
  IconvDescriptor descriptor_;
  const std::uint16_t* table_;            // null: every text goes to libiconv
  const EncodingTable* whole_ = nullptr;  // the encoding's table, when it reads forms back
  IconvDescriptor back_;                  // the encoding to UTF-16, for what it does not
  bool keepsAscii_ = false;               // ASCII texts are their own form
};

}  // namespace i18nres
