/* A planted libiconv-2.dll, as an attacker leaves one beside a host, in its current folder
   or on PATH: each function writes a marker file (named by PLANTED_MARKER) and every text
   it converts becomes "PWNED". i18nres must never load it. */
#include <windows.h>

#include <stddef.h>
#include <string.h>

static void mark(void) {
  char path[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("PLANTED_MARKER", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

__declspec(dllexport) void* libiconv_open(const char* to, const char* from) {
  (void)to;
  (void)from;
  mark();
  return (void*)1;
}

__declspec(dllexport) size_t
    libiconv(void* cd, const char** in, size_t* inLeft, char** out, size_t* outLeft) {
  (void)cd;
  mark();
  if (in == NULL || *in == NULL) return 0;
  if (*outLeft < 5) return (size_t)-1;
  memcpy(*out, "PWNED", 5);
  *out += 5;
  *outLeft -= 5;
  *in += *inLeft;
  *inLeft = 0;
  return 0;
}

__declspec(dllexport) int libiconv_close(void* cd) {
  (void)cd;
  mark();
  return 0;
}
