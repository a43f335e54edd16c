/*
 * Runs text through iconv in both directions between UTF-8 and GB2312, once just to measure the
 * result and once to keep it. Each call opens its own descriptor and closes it on return, so calls
 * share no converter state.
 */
#include "gb2312.hpp"

#include <cerrno>
#include <memory>

#include "iconv_call.hpp"

namespace i18nres::checker {

namespace {

struct Closer {
  void operator()(void* cd) const noexcept { iconv_close(static_cast<iconv_t>(cd)); }
};
using Descriptor = std::unique_ptr<void, Closer>;

Descriptor open(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure with a value that is not null, which unique_ptr would take for a
  // descriptor and close; null makes the callers' test work.
  return Descriptor(cd == kNoDescriptor ? nullptr : cd);
}

}  // namespace

std::optional<std::size_t> gb2312Length(std::string_view utf8) {
  const Descriptor cd = open("gb2312", "UTF-8");
  if (!cd) return std::nullopt;
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  std::size_t length = 0;
  char chunk[4096];
  while (inLeft > 0) {
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    const std::size_t result = convertBytes(static_cast<iconv_t>(cd.get()), &in, &inLeft, &out,
                                            &outLeft);
    length += sizeof chunk - outLeft;
    // E2BIG only means that the chunk is full: its bytes are counted and the next round reuses it.
    // A form of 10000 bytes adds 4096, 4096 and 1808. Other failures, such as a sequence cut
    // short, give nothing.
    if (result == kIconvFailed && errno != E2BIG) return std::nullopt;
  }
  return length;
}

std::optional<std::string> gb2312ToUtf8(std::string_view gb2312) {
  const Descriptor cd = open("UTF-8", "gb2312");
  if (!cd) return std::nullopt;
  // Each GB2312 byte pair becomes at most three UTF-8 bytes, and ASCII stays one byte.
  std::string utf8(gb2312.size() * 2 + 4, '\0');
  const char* in = gb2312.data();
  std::size_t inLeft = gb2312.size();
  char* out = &utf8[0];
  std::size_t outLeft = utf8.size();
  if (convertBytes(static_cast<iconv_t>(cd.get()), &in, &inLeft, &out, &outLeft) == kIconvFailed) {
    return std::nullopt;
  }
  // Cuts off the unused tail: one pair gets a buffer of 8 bytes, and if it fills 3, outLeft is 5
  // and 3 remain.
  utf8.resize(utf8.size() - outLeft);
  return utf8;
}

}  // namespace i18nres::checker
