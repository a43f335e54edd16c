/* Reads the version resources of i18nres.dll, i18nres.exe and the bundled libiconv-2.dll as
   Windows shows them, and checks every field. Usage: version_host DIRECTORY */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "i18nres/version.h"

/* Compares string fields, and for the project's own two files the numeric version too, with the
   headers' constants and with fixed texts. The bundled library has a routine of its own, as other
   values are expected there. Each routine reads the resource into a heap block, takes fields as
   pointers into it and frees it at the end. Mismatches are printed and counted without stopping
   the run. */
static int failures = 0;

/* Returns a pointer into info, valid until info is freed. A field that is absent or empty comes
   back as "", never null, so callers can hand the result straight to strcmp or strstr. Only the
   040904B0 string table is searched: FileVersion is asked for as
   \StringFileInfo\040904B0\FileVersion. */
static const char* field(const void* info, const char* name) {
  char query[128];
  char* value = NULL;
  UINT length = 0;
  snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", name);
  if (!VerQueryValueA(info, query, (void**)&value, &length) || length == 0) return "";
  return value;
}

static void expect(const char* file, const char* name, const char* got, const char* wanted) {
  if (strcmp(got, wanted) != 0) {
    fprintf(stderr, "%s: %s is '%s', not '%s'\n", file, name, got, wanted);
    ++failures;
  }
}

static void check(const char* directory, const char* file) {
  char path[MAX_PATH];
  DWORD handle = 0;
  snprintf(path, sizeof path, "%s\\%s", directory, file);
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  void* info = size ? malloc(size) : NULL;
  /* With a size of 0 info stays null and the second call is skipped; free accepts that null. */
  if (info == NULL || !GetFileVersionInfoA(path, 0, size, info)) {
    fprintf(stderr, "%s: no version resource\n", file);
    ++failures;
    free(info);
    return;
  }
  expect(file, "FileVersion", field(info, "FileVersion"), I18NRES_VERSION_STRING);
  expect(file, "ProductVersion", field(info, "ProductVersion"), I18NRES_VERSION_STRING);
  expect(file, "ProductName", field(info, "ProductName"), "i18nres");
  expect(file, "OriginalFilename", field(info, "OriginalFilename"), file);
  expect(file, "InternalName", field(info, "InternalName"), "i18nres"); /* not a target's name */
  /* 9 is the length of the prefix, so whatever follows it is accepted. */
  if (strncmp(field(info, "FileDescription"), "i18nres: ", 9) != 0) {
    fprintf(stderr, "%s: no FileDescription\n", file);
    ++failures;
  }
  if (strstr(field(info, "LegalCopyright"), "MIT") == NULL) {
    fprintf(stderr, "%s: the LegalCopyright does not name the licence\n", file);
    ++failures;
  }
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  /* Each 32-bit half packs two numbers: 1.2.3 would be 0x00010002 and 0x00030000. The lowest word
     is not compared. The query comes first because fixed stays null unless it succeeds. */
  if (!VerQueryValueA(info, "\\", (void**)&fixed, &length) ||
      HIWORD(fixed->dwFileVersionMS) != I18NRES_VERSION_MAJOR ||
      LOWORD(fixed->dwFileVersionMS) != I18NRES_VERSION_MINOR ||
      HIWORD(fixed->dwFileVersionLS) != I18NRES_VERSION_PATCH) {
    fprintf(stderr, "%s: the fixed file version is not the headers'\n", file);
    ++failures;
  }
  free(info);
}

/* The bundled libiconv's own version and licence, and the word that it is bundled. */
static void checkLibiconv(const char* directory) {
  char path[MAX_PATH];
  DWORD handle = 0;
  snprintf(path, sizeof path, "%s\\libiconv-2.dll", directory);
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  void* info = size ? malloc(size) : NULL;
  if (info == NULL || !GetFileVersionInfoA(path, 0, size, info)) {
    fprintf(stderr, "libiconv-2.dll: no version resource\n");
    ++failures;
    free(info);
    return;
  }
  expect("libiconv-2.dll", "FileVersion", field(info, "FileVersion"), "1.14");
  expect("libiconv-2.dll", "ProductName", field(info, "ProductName"), "GNU libiconv");
  expect("libiconv-2.dll", "OriginalFilename", field(info, "OriginalFilename"), "libiconv-2.dll");
  /* An absent field reads as "" and so fails these searches too. */
  if (strstr(field(info, "FileDescription"), "bundled with i18nres") == NULL ||
      strstr(field(info, "LegalCopyright"), "LGPL") == NULL) {
    fprintf(stderr, "libiconv-2.dll: the description or the licence is missing\n");
    ++failures;
  }
  free(info);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  check(argv[1], "i18nres.dll");
  check(argv[1], "i18nres.exe");
  checkLibiconv(argv[1]);
  return failures == 0 ? 0 : 1;
}
