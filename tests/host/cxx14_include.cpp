// Compiled as C++14 by a test that expects the C++ header to say that it needs C++17.
#include "i18nres/i18nres.hpp"
