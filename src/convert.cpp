#include "convert.hpp"

#include <cerrno>

#include "iconv_call.hpp"

namespace i18nres {

namespace {

bool isAscii(std::string_view text) noexcept {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

TextConverter::TextConverter()
    : buffer_(new char[kBufferSize]), descriptor_(iconv_open("gb2312", "UTF-8")) {}

TextConverter::~TextConverter() {
  if (descriptor_ != kNoDescriptor) iconv_close(static_cast<iconv_t>(descriptor_));
}

ConvertedText TextConverter::convertEntryText(std::string_view text) {
  // ASCII is its own GB2312 form: skip the converter, but keep its length limit.
  if (isAscii(text)) {
    if (text.size() < kBufferSize) return {text, Conversion::Unchanged};
    return {text, Conversion::TooLong, kBufferSize - 1};
  }
  if (descriptor_ == kNoDescriptor) return {text, Conversion::NoConverter};
  const auto cd = static_cast<iconv_t>(descriptor_);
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
