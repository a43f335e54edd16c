/* A Windows host in plain C that binds to i18nres.dll at run time, by decorated name and
   by ordinal, and calls through stdcall function pointers as real hosts do.
   Usage: dynamic_host RESOURCE_DIRECTORY */
#include <windows.h>

#include "dll_entries.h"
#include "i18nres/version.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* Checks the DLL's export table first and its behaviour second. Each function is looked up by name
   and by ordinal, and a wrong binding ends the run before anything is called through it. The later
   calls depend on what earlier ones loaded, so their order matters: lookups expect an empty
   catalogue, then one filled from a directory, then one cleared and filled from a single file.
   Failed checks add to one counter, which decides the exit status. */
static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* Binds name and checks that the ordinal names the same function. */
static FARPROC bindFunction(HMODULE dll, const char* name, WORD ordinal) {
  FARPROC byName = GetProcAddress(dll, name);
  /* MAKEINTRESOURCEA carries the number in the pointer's low word, which GetProcAddress takes as
     an ordinal and not as a string. */
  FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(ordinal));
  /* Two missing exports would compare equal below, so the name has to be checked for null by
     itself. */
  check(byName != NULL, name);
  check(byName == byOrdinal, "ordinal matches name");
  return byName;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HMODULE dll = LoadLibraryA("i18nres.dll");
  if (dll == NULL) {
    fprintf(stderr, "cannot load i18nres.dll\n");
    return 1;
  }
  ClearFn clear =
      (ClearFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(clearI18nResources, 0), 1);
  /* The number is the size of the arguments: three 4-byte pointers make 12, so the 32-bit name is
     _getI18nRes@12 and the 64-bit one getI18nRes. */
  GetFn get = (GetFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(getI18nRes, 12), 2);
  LoadFileFn loadFile =
      (LoadFileFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(loadI18nResource, 8), 3);
  LoadDirFn loadDir =
      (LoadDirFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(loadI18nResources, 4), 4);
  FreeFn release = (FreeFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(freeI18nRes, 4), 5);
  /* Names the DLL must not export: the other build's, and half-decorated ones. */
#ifdef _WIN64
  const char* others[] = {"_getI18nRes@12", "getI18nRes@12", "_getI18nRes",
                          "_clearI18nResources@0"};
#else
  const char* others[] = {"getI18nRes", "getI18nRes@12", "_getI18nRes", "clearI18nResources"};
#endif
  for (size_t i = 0; i < sizeof others / sizeof *others; ++i) {
    check(GetProcAddress(dll, others[i]) == NULL, others[i]);
  }
  SetEncodingFn setEncoding =
      (SetEncodingFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(setI18nResEncoding, 4), 6);
  GetWFn getW = (GetWFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(getI18nResW, 12), 7);
  FreeWFn releaseW = (FreeWFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(freeI18nResW, 4), 8);
  VersionFn version =
      (VersionFn)(void (*)(void))bindFunction(dll, I18NRES_NAME(getI18nResVersion, 0), 9);
  check(GetProcAddress(dll, MAKEINTRESOURCEA(10)) == NULL, "no tenth ordinal");
  if (failures != 0) return 1;

  /* The non-null start value shows that the call itself stored the null. */
  char* text = (char*)1;
  check(get("zh_CN", "ok", &text) == 0 && text == NULL, "empty catalogue gives null");
  check(loadDir(argv[1]) == 0, "loadI18nResources returns 0");
  check(get("zh_CN", "ok", &text) == 0 && text != NULL && strcmp(text, "\xC8\xB7\xB6\xA8") == 0,
        "zh_CN/ok in GB2312");
  release(text);
  wchar_t* wide = (wchar_t*)1;
  check(getW("zh_CN", "ok", &wide) == 0 && wide != NULL && wcscmp(wide, L"\x786E\x5B9A") == 0,
        "zh_CN/ok in UTF-16");
  releaseW(wide);
  /* wide still holds the pointer just released, so null here shows that a miss overwrites it. */
  check(getW("zh_CN", "no such key", &wide) == 0 && wide == NULL, "a miss in UTF-16 gives null");
  releaseW(NULL);
  check(get("fr", "fallback_only", &text) == 0 && text != NULL &&
            strcmp(text, "from the fallback") == 0,
        "fallback");
  release(text);
  /* Emptied so that en/title below has to come from the single file. */
  check(clear() == 0, "clearI18nResources returns 0");
  check(loadFile(argv[1], "lang_en.properties") == 0, "loadI18nResource returns 0");
  check(get("en", "title", &text) == 0 && text != NULL && strcmp(text, "Save as") == 0, "en/title");
  release(text);
  clear();
  check(setEncoding("NO-SUCH-ENCODING") == -1, "an unknown encoding is refused");
  check(setEncoding("CP936") == 0 && setEncoding("GB2312") == 0, "CP936, then GB2312 again");
  check(strcmp(version(), I18NRES_VERSION_STRING) == 0, "getI18nResVersion is the built version");
  /* Unloaded last, because the function pointers above point into the DLL. */
  check(FreeLibrary(dll), "FreeLibrary");
  return failures == 0 ? 0 : 1;
}
