// libiconv for the Windows builds, bound at first use from libiconv-2.dll in the folder of
// the module that holds this code (i18nres.dll, or the program the core is linked into),
// and from nowhere else. A static import would let Windows look for it by the host's search
// order (the program's folder, the system folders, the current folder, PATH), so that any
// libiconv-2.dll found there first would run inside the host.
//
// These are the three functions of libiconv that the library calls, under the names its
// iconv.h gives them; they forward to the DLL's own. Without the DLL beside the module,
// every conversion fails to open, and texts are kept as read.
#include <windows.h>

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "platform.hpp"

namespace {

using OpenFn = iconv_t (*)(const char*, const char*);
using ConvertFn = std::size_t (*)(iconv_t, const char**, std::size_t*, char**, std::size_t*);
using CloseFn = int (*)(iconv_t);

struct Binding {
  HMODULE module;
  OpenFn open;
  ConvertFn convert;
  CloseFn close;
};

// The binding once made; failed is set when there is none to make. Bound once a process
// (or once a load of i18nres.dll), never changed after.
std::atomic<Binding*> theBinding{nullptr};
Binding theStorage;
std::atomic<bool> theBindingFailed{false};
std::atomic_flag theBindingBusy = ATOMIC_FLAG_INIT;

// The path of the file that a module's path leads to, symbolic links followed, in path
// (\\?\ form); its length, or 0 when it cannot be had.
DWORD finalPathOf(const wchar_t* modulePath, wchar_t* path, DWORD size) {
  const HANDLE file =
      CreateFileW(modulePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const DWORD length =
      GetFinalPathNameByHandleW(file, path, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  return length < size ? length : 0;
}

// The full path of libiconv-2.dll beside the file this module was loaded from, or false
// when it is too long. A module loaded through a symbolic link is looked for beside its
// target, not beside the link, where anyone who can make a link could plant one.
bool besideThisModule(wchar_t* path, DWORD size) {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&besideThisModule), &self)) {
    return false;
  }
  static wchar_t loaded[32768];  // under the binding's lock, as path is
  const DWORD loadedLength = GetModuleFileNameW(self, loaded, sizeof loaded / sizeof loaded[0]);
  if (loadedLength == 0 || loadedLength >= sizeof loaded / sizeof loaded[0]) return false;
  DWORD length = finalPathOf(loaded, path, size);
  if (length == 0) {
    // Where the file cannot be opened by its name, as loaded.
    if (loadedLength >= size) return false;
    for (DWORD i = 0; i <= loadedLength; ++i) path[i] = loaded[i];
    length = loadedLength;
  }
  DWORD folder = length;
  while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/') --folder;
  const wchar_t name[] = L"libiconv-2.dll";
  if (folder + sizeof name / sizeof name[0] > size) return false;
  for (std::size_t i = 0; i < sizeof name / sizeof name[0]; ++i) path[folder + i] = name[i];
  return true;
}

const Binding* binding() noexcept {
  if (const Binding* bound = theBinding.load(std::memory_order_acquire)) return bound;
  if (theBindingFailed.load(std::memory_order_acquire)) return nullptr;
  while (theBindingBusy.test_and_set(std::memory_order_acquire)) {
  }
  const Binding* bound = theBinding.load(std::memory_order_acquire);
  if (bound == nullptr && !theBindingFailed.load(std::memory_order_relaxed)) {
    static wchar_t path[32768];  // under the lock; the longest path Windows takes
    HMODULE module = nullptr;
    if (besideThisModule(path, sizeof path / sizeof path[0])) {
      // The full path, and the DLL's own dependencies from its folder.
      module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    Binding made{module, nullptr, nullptr, nullptr};
    if (module != nullptr) {
      made.open = reinterpret_cast<OpenFn>(
          reinterpret_cast<void (*)()>(GetProcAddress(module, "libiconv_open")));
      made.convert = reinterpret_cast<ConvertFn>(
          reinterpret_cast<void (*)()>(GetProcAddress(module, "libiconv")));
      made.close = reinterpret_cast<CloseFn>(
          reinterpret_cast<void (*)()>(GetProcAddress(module, "libiconv_close")));
    }
    if (made.open != nullptr && made.convert != nullptr && made.close != nullptr) {
      theStorage = made;
      theBinding.store(&theStorage, std::memory_order_release);
      bound = &theStorage;
    } else {
      if (module != nullptr) FreeLibrary(module);
      theBindingFailed.store(true, std::memory_order_release);
    }
  }
  theBindingBusy.clear(std::memory_order_release);
  return bound;
}

}  // namespace

extern "C" iconv_t libiconv_open(const char* to, const char* from) {
  const Binding* bound = binding();
  if (bound == nullptr) {
    errno = EINVAL;  // as libiconv says of a conversion it does not know
    return reinterpret_cast<iconv_t>(-1);
  }
  return bound->open(to, from);
}

extern "C" std::size_t libiconv(iconv_t cd, const char** in, std::size_t* inLeft, char** out,
                                std::size_t* outLeft) {
  return binding()->convert(cd, in, inLeft, out, outLeft);  // cd came from open: bound
}

extern "C" int libiconv_close(iconv_t cd) { return binding()->close(cd); }

namespace i18nres::platform {

void releaseLibiconv() noexcept {
  Binding* bound = theBinding.exchange(nullptr, std::memory_order_acq_rel);
  if (bound != nullptr) FreeLibrary(bound->module);
  theBindingFailed.store(false, std::memory_order_relaxed);
}

}  // namespace i18nres::platform
