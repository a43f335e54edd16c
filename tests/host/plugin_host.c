/* A host that keeps i18nres in a plugins\ folder beside it and loads it by full path, as
   plugin hosts do. Usage: plugin_host RESOURCE_DIRECTORY genuine|none
   genuine: plugins\ holds the genuine libiconv-2.dll, so the text comes back in GB2312;
   none: it holds none, so the text comes back as read. Either way no other folder's
   libiconv-2.dll may be used (its texts read "PWNED"). */
#include <windows.h>

#include "dll_entries.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  wchar_t path[MAX_PATH + 32];
  DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  while (length > 0 && path[length - 1] != L'\\') --length;
  wcscpy(path + length, L"plugins\\i18nres.dll");
  HMODULE dll = LoadLibraryW(path);
  if (dll == NULL) {
    fprintf(stderr, "cannot load plugins\\i18nres.dll\n");
    return 1;
  }
  LoadDirFn load = (LoadDirFn)(void (*)(void))GetProcAddress(dll, I18NRES_ENTRY_loadI18nResources);
  GetFn get = (GetFn)(void (*)(void))GetProcAddress(dll, I18NRES_ENTRY_getI18nRes);
  FreeFn release = (FreeFn)(void (*)(void))GetProcAddress(dll, I18NRES_ENTRY_freeI18nRes);
  if (load == NULL || get == NULL || release == NULL) return 1;
  load(argv[1]);
  char* text = NULL;
  get("zh", "k", &text);
  /* 中 in GB2312, and as the file has it in UTF-8. */
  const char* expected = strcmp(argv[2], "genuine") == 0 ? "\xD6\xD0" : "\xE4\xB8\xAD";
  int ok = text != NULL && strcmp(text, expected) == 0;
  if (!ok) {
    fprintf(stderr, "got '%s', expected the %s form\n", text != NULL ? text : "(null)", argv[2]);
  }
  release(text);
  FreeLibrary(dll);
  return ok ? 0 : 1;
}
