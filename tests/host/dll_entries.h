/* What the Windows test hosts that bind to i18nres.dll at run time share: the exported
   names (decorated stdcall names in the 32-bit DLL, plain ones in the 64-bit) and the
   types of the functions behind them. */
#ifndef I18NRES_TESTS_DLL_ENTRIES_H
#define I18NRES_TESTS_DLL_ENTRIES_H

#include <wchar.h>

#ifdef _WIN64
#define I18NRES_NAME(name, bytes) #name
#else
#define I18NRES_NAME(name, bytes) "_" #name "@" #bytes
#endif

typedef int(__stdcall* ClearFn)(void);
typedef int(__stdcall* GetFn)(const char*, const char*, char**);
typedef int(__stdcall* LoadFileFn)(const char*, const char*);
typedef int(__stdcall* LoadDirFn)(const char*);
typedef void(__stdcall* FreeFn)(char*);
typedef int(__stdcall* SetEncodingFn)(const char*);
typedef int(__stdcall* GetWFn)(const char*, const char*, wchar_t**);
typedef void(__stdcall* FreeWFn)(wchar_t*);
typedef const char*(__stdcall* VersionFn)(void);

#endif
