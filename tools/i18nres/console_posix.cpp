#include "console.hpp"

namespace i18nres::tool {

// A terminal here takes UTF-8 as it is.
std::unique_ptr<std::streambuf> consoleBuffer(int /*standardStream*/) { return nullptr; }

void showUtf8OnConsoles(bool /*keepOutputBytes*/) {}

}  // namespace i18nres::tool
