/* A Windows host that loads i18nres.dll, loads a directory, looks a text up, frees it and
   unloads the DLL, over and over, and fails when the process's private bytes grow by more
   than 512 KiB over 10,000 such cycles (after 10 that let the process settle), or when
   the next thread-local storage slot is not the one it was: a process has 1,088, and a
   DLL that kept one a cycle killed its host past about 1,086 cycles.
   Usage: unload_host RESOURCE_DIRECTORY */
#include <windows.h>

#include "dll_entries.h"

#include <stdio.h>
#include <string.h>

enum { kSettle = 10, kCycles = 10000, kLimit = 512 * 1024 };

/* The process's private bytes: its committed private pages, as VirtualQuery walks them
   (Wine's GetProcessMemoryInfo does not count them). */
static SIZE_T privateBytes(void) {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* address = NULL;
  while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = (const char*)region.BaseAddress + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return total;
}

/* The thread-local storage slot that the process would be given next. */
static DWORD nextTlsSlot(void) {
  const DWORD slot = TlsAlloc();
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
  return slot;
}

/* One cycle; returns 0 when the DLL did what it should. */
static int cycle(const char* directory) {
  HMODULE dll = LoadLibraryA("i18nres.dll");
  if (dll == NULL) return 1;
  LoadDirFn load = (LoadDirFn)(void (*)(void))GetProcAddress(dll, I18NRES_ENTRY_loadI18nResources);
  GetFn get = (GetFn)(void (*)(void))GetProcAddress(dll, I18NRES_ENTRY_getI18nRes);
  FreeFn release = (FreeFn)(void (*)(void))GetProcAddress(dll, I18NRES_ENTRY_freeI18nRes);
  int failed = load == NULL || get == NULL || release == NULL;
  if (!failed) {
    char* text = NULL;
    load(directory);
    get("en", "title", &text);
    failed = text == NULL || strcmp(text, "Save as") != 0;
    release(text);
  }
  return !FreeLibrary(dll) || failed;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (int i = 0; i < kSettle; ++i) {
    if (cycle(argv[1]) != 0) {
      fprintf(stderr, "cycle %d failed\n", i);
      return 1;
    }
  }
  const SIZE_T before = privateBytes();
  const DWORD slotBefore = nextTlsSlot();
  for (int i = 0; i < kCycles; ++i) {
    if (cycle(argv[1]) != 0) {
      fprintf(stderr, "cycle %d failed\n", kSettle + i);
      return 1;
    }
  }
  const SIZE_T after = privateBytes();
  const DWORD slotAfter = nextTlsSlot();
  const long long growth = (long long)after - (long long)before;
  printf("private bytes: %lu before, %lu after %d cycles: %lld bytes of growth (%.1f per cycle)\n",
         (unsigned long)before, (unsigned long)after, kCycles, growth, (double)growth / kCycles);
  printf("next thread-local storage slot: %lu before, %lu after\n", (unsigned long)slotBefore,
         (unsigned long)slotAfter);
  return growth > kLimit || slotAfter != slotBefore;
}
