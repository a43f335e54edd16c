// The UTF-8 to GB2312 conversion of entry texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace i18nres {

// What became of one entry text. Only Unchanged and Converted hand out GB2312.
enum class Conversion : std::uint8_t {
  Unchanged,      // pure ASCII, which GB2312 leaves as it is
  Converted,      // converted to GB2312
  NoConverter,    // the conversion could not be opened
  Unconvertible,  // malformed UTF-8, or a character that GB2312 lacks
  Incomplete,     // the text ends inside a UTF-8 sequence
  TooLong,        // the GB2312 form does not fit in 511 bytes
  Irreversible,   // the converter substituted something
};

constexpr bool handsOutGb2312(Conversion conversion) noexcept {
  return conversion == Conversion::Unchanged || conversion == Conversion::Converted;
}

// Converts the entry texts of one file load. It opens the conversion once and resets
// it before each text, so no state carries from one text to the next.
class TextConverter {
 public:
  // The output buffer; a converted text must leave one byte of it unwritten.
  static constexpr std::size_t kBufferSize = 512;

  TextConverter();
  ~TextConverter();
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // Yields the text to store for an entry text as read: its GB2312 form, or the text
  // itself. The view stays valid until the next call.
  std::string_view convertEntryText(std::string_view text, Conversion& conversion);

  // The input offset where the last failed conversion stopped.
  std::size_t stopOffset() const noexcept { return stopOffset_; }

  // The length of the whole GB2312 form of text, however long, or nothing if it has none.
  bool measure(std::string_view text, std::size_t& length);

 private:
  std::unique_ptr<char[]> buffer_;  // allocated first: a failure then leaves nothing open
  void* descriptor_;
  std::size_t stopOffset_ = 0;
};

// Turns GB2312 back into UTF-8, for showing a handed-out text on a terminal.
bool gb2312ToUtf8(std::string_view text, std::string& utf8);

}  // namespace i18nres
