#include "convert.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace i18nres {

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The part of a text that is converted: up to its first NUL byte.
std::string_view untilNul(std::string_view text) noexcept {
  if (text.empty()) return text;
  const void* nul = std::memchr(text.data(), '\0', text.size());
  return nul == nullptr ? text : text.substr(0, static_cast<const char*>(nul) - text.data());
}

// Calls iconv whether the platform declares its input as char** or const char**.
template <typename Input>
std::size_t convertBytes(std::size_t (*convert)(iconv_t, Input**, std::size_t*, char**,
                                                std::size_t*),
                         iconv_t cd, const char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft) noexcept {
  return convert(cd, const_cast<Input**>(in), inLeft, out, outLeft);
}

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

std::string_view TextConverter::convertEntryText(std::string_view text, Conversion& conversion) {
  const std::string_view input = untilNul(text);
  stopOffset_ = 0;
  // ASCII is its own GB2312 form: skip the converter, but keep its length limit.
  if (isAscii(input)) {
    conversion = input.size() < kBufferSize ? Conversion::Unchanged : Conversion::TooLong;
    stopOffset_ = conversion == Conversion::TooLong ? kBufferSize - 1 : 0;
    return conversion == Conversion::Unchanged ? input : text;
  }
  if (descriptor_ == kNoDescriptor) {
    conversion = Conversion::NoConverter;
    return text;
  }
  const auto cd = static_cast<iconv_t>(descriptor_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  const char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = buffer_.get();
  std::size_t outLeft = kBufferSize;
  const std::size_t result = convertBytes(iconv, cd, &in, &inLeft, &out, &outLeft);
  stopOffset_ = static_cast<std::size_t>(in - input.data());

  if (result == static_cast<std::size_t>(-1)) {
    conversion = errno == EINVAL  ? Conversion::Incomplete
                 : errno == E2BIG ? Conversion::TooLong
                                  : Conversion::Unconvertible;
    return text;
  }
  if (result != 0) {
    conversion = Conversion::Irreversible;
    return text;
  }
  if (outLeft == 0) {
    conversion = Conversion::TooLong;
    return text;
  }
  conversion = Conversion::Converted;
  return untilNul(std::string_view(buffer_.get(), kBufferSize - outLeft));
}

bool TextConverter::measure(std::string_view text, std::size_t& length) {
  if (descriptor_ == kNoDescriptor) return false;
  const auto cd = static_cast<iconv_t>(descriptor_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const std::string_view input = untilNul(text);
  const char* in = input.data();
  std::size_t inLeft = input.size();
  length = 0;
  while (inLeft > 0) {
    char* out = buffer_.get();
    std::size_t outLeft = kBufferSize;
    const std::size_t result = convertBytes(iconv, cd, &in, &inLeft, &out, &outLeft);
    length += kBufferSize - outLeft;
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

bool gb2312ToUtf8(std::string_view text, std::string& utf8) {
  const iconv_t cd = iconv_open("UTF-8", "gb2312");
  if (cd == kNoDescriptor) return false;
  utf8.assign(text.size() * 2 + 4, '\0');
  const char* in = text.data();
  std::size_t inLeft = text.size();
  char* out = &utf8[0];
  std::size_t outLeft = utf8.size();
  const std::size_t result = convertBytes(iconv, cd, &in, &inLeft, &out, &outLeft);
  iconv_close(cd);
  utf8.resize(utf8.size() - outLeft);
  return result != static_cast<std::size_t>(-1);
}

}  // namespace i18nres
