// One call of iconv, whichever way the platform's header declares its input.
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

// Returns the descriptor to its initial state.
inline void resetConversion(iconv_t cd) noexcept { iconv(cd, nullptr, nullptr, nullptr, nullptr); }

}  // namespace i18nres
