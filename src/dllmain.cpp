// Loading and unloading the DLL. Loading does nothing of its own: the catalogue is a
// static object. On FreeLibrary, the C++ runtime linked into the DLL gives back the
// emergency exception pool it allocated at load, and the DLL gives back the libiconv it
// bound from its folder, so that a host may load and unload the DLL as often as it likes.
// At process exit (reserved not null) nothing is given back.
#include <windows.h>

#include "platform/platform.hpp"

namespace __gnu_cxx {
void __freeres() noexcept;  // libstdc++'s own, for tools such as this; no header has it
}

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    i18nres::platform::releaseLibiconv();
    __gnu_cxx::__freeres();
  }
  return TRUE;
}
