#include "console.hpp"

#include <unistd.h>

namespace i18nres::tool {

// A terminal here takes UTF-8 as it is.
std::unique_ptr<std::streambuf> consoleBuffer(int /*standardStream*/) { return nullptr; }

bool isTerminal(int standardStream) { return isatty(standardStream) == 1; }

void showUtf8OnConsoles(bool /*keepOutputBytes*/) {}

}  // namespace i18nres::tool
