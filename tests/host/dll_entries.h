/* What the Windows test hosts that bind to i18nres.dll at run time share: the exported
   names of the table of exports (decorated stdcall names in the 32-bit DLL, plain ones in
   the 64-bit) and the types of the functions behind them, taken from the header. */
#ifndef I18NRES_TESTS_DLL_ENTRIES_H
#define I18NRES_TESTS_DLL_ENTRIES_H

#include "i18nres/i18nres.h"
#include "i18nres_exports.h"

typedef __typeof__(&clearI18nResources) ClearFn;
typedef __typeof__(&getI18nRes) GetFn;
typedef __typeof__(&loadI18nResource) LoadFileFn;
typedef __typeof__(&loadI18nResources) LoadDirFn;
typedef __typeof__(&freeI18nRes) FreeFn;
typedef __typeof__(&setI18nResEncoding) SetEncodingFn;
typedef __typeof__(&getI18nResW) GetWFn;
typedef __typeof__(&freeI18nResW) FreeWFn;
typedef __typeof__(&getI18nResVersion) VersionFn;

#endif
