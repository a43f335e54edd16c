/* The C API floors: what getI18nRes and getI18nResW must do, and no more, in a shared library
   of their own, so that each call crosses a library boundary as a host's call of the
   library does: natively through the PLT, in a Windows host through its import table and,
   in a 32-bit one, by the DLL's stdcall. For the benchmark only. */
#ifndef I18NRES_CAPI_FLOOR_H
#define I18NRES_CAPI_FLOOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef _WIN32
#ifdef CAPI_FLOOR_BUILD
#define CAPI_FLOOR_API __declspec(dllexport)
#else
#define CAPI_FLOOR_API __declspec(dllimport)
#endif
#else
#define CAPI_FLOOR_API __attribute__((visibility("default")))
#endif
#if defined(_WIN32) && !defined(_WIN64)
#define CAPI_FLOOR_CALL __stdcall
#else
#define CAPI_FLOOR_CALL
#endif

/* Registers a language of count entries: keys, and texts as stored (GB2312) with their sizes.
   A second language of one name is not registered. */
CAPI_FLOOR_API void CAPI_FLOOR_CALL capiFloorAdd(const char* language, const char* const* keys,
                                                 const char* const* texts, const size_t* textSizes,
                                                 size_t count);
/* Where the UTF-16 floor reads a GB2312 text through: for each two-byte code, first byte
   high, its UTF-16 unit. */
CAPI_FLOOR_API void CAPI_FLOOR_CALL capiFloorSetDecoding(const unsigned short* table);
CAPI_FLOOR_API void CAPI_FLOOR_CALL capiFloorClear(void);

/* getI18nRes's signature and checks: the language chosen by strcmp, the one found last
   tried first; the key hashed and compared by the library's own inline hash and compare;
   open addressing at most half full; the text copied into a malloc'ed block. */
CAPI_FLOOR_API int CAPI_FLOOR_CALL capiFloorGet(const char* language, const char* key, char** text);
/* The same, the remembered name compared as one 8-byte word where that cannot cross a page. */
CAPI_FLOOR_API int CAPI_FLOOR_CALL capiFloorGetWord(const char* language, const char* key,
                                                    char** text);
/* getI18nResW's: capiFloorGet's lookup, then the text read through the table as the
   library reads it (convert.hpp), into room on the stack and then into exactly its units'. */
CAPI_FLOOR_API int CAPI_FLOOR_CALL capiFloorGetW(const char* language, const char* key,
                                                 unsigned short** text);
CAPI_FLOOR_API void CAPI_FLOOR_CALL capiFloorFree(void* text);

#ifdef __cplusplus
}
#endif

#endif
