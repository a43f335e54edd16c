// iconv as the library calls it: one descriptor type that closes itself, and one call
// whichever way the platform's header declares its input.
#pragma once

#include <iconv.h>

#include <cstddef>

namespace i18nres {

inline const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
inline constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

namespace detail {
template <typename Input>
std::size_t callIconv(std::size_t (*convert)(iconv_t, Input**, std::size_t*, char**, std::size_t*),
                      iconv_t cd, const char** in, std::size_t* inLeft, char** out,
                      std::size_t* outLeft) noexcept {
  return convert(cd, const_cast<Input**>(in), inLeft, out, outLeft);
}
}  // namespace detail

// Converts what it can of *in into *out, advancing both; returns iconv's result.
inline std::size_t convertBytes(iconv_t cd, const char** in, std::size_t* inLeft, char** out,
                                std::size_t* outLeft) noexcept {
  return detail::callIconv(iconv, cd, in, inLeft, out, outLeft);
}

// An open conversion, closed when it goes; false when iconv_open refused it.
class IconvDescriptor {
 public:
  IconvDescriptor(const char* to, const char* from) noexcept : cd_(iconv_open(to, from)) {}
  ~IconvDescriptor() {
    if (cd_ != kNoDescriptor) iconv_close(cd_);
  }
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  explicit operator bool() const noexcept { return cd_ != kNoDescriptor; }
  iconv_t get() const noexcept { return cd_; }

 private:
  iconv_t cd_;
};

// Returns the descriptor to its initial state.
inline void resetConversion(iconv_t cd) noexcept { iconv(cd, nullptr, nullptr, nullptr, nullptr); }

}  // namespace i18nres
