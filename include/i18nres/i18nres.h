/*
 * i18nres: localised texts for a host program, read from lang_<language>.properties
 * files and handed out in GB2312.
 *
 * Ownership: the library copies every argument it needs before it returns. A text that
 * getI18nRes hands out is a fresh allocation that belongs to the caller; give it back with
 * freeI18nRes, never with your own free(): on Windows the library's C runtime may not be
 * yours. A handed-out text must not be used after the library is unloaded.
 *
 * Fallback: a language that is not loaded is answered from the language with the empty
 * name (the file lang_.properties), if one is loaded. A loaded language that lacks the key
 * is not: the result is then a null text.
 *
 * Silence: every function that returns int returns 0 on every path, except
 * setI18nResEncoding, which says whether it took the encoding. A missing directory, an
 * unreadable file, a line that is not an entry or a text that does not convert to GB2312 (it is
 * then handed out as stored, in UTF-8) is not reported. The only sign of a miss is the null text
 * from getI18nRes. The `i18nres check` tool reports what the library passes over.
 *
 * Threads: loads and clears must not overlap any other call. Concurrent getI18nRes and
 * getI18nResW calls on a catalogue that nobody is loading or clearing are safe: they only
 * read it.
 *
 * Unicode: getI18nResW hands out the same texts in UTF-16, exactly as the files have them,
 * whatever encoding was chosen and whether the narrow text converted to it.
 * loadI18nResourcesW and loadI18nResourceW take UTF-16 paths, which name any folder.
 *
 * Names: keys and language names are the files' own bytes, UTF-8, compared byte for byte:
 * pass them in UTF-8 whatever the process's code page. Directory and file names of the
 * narrow loads are in the process's ANSI code page on Windows (bytes on Linux). A lookup's
 * language name that starts on an 8-byte boundary is read as that whole aligned word, which
 * never crosses a page or an allocator's block, the bytes past its NUL ignored, as the C
 * library's own string functions read; valgrind, by its default --partial-loads-ok=yes, takes
 * that for the read it is.
 */
#ifndef I18NRES_I18NRES_H
#define I18NRES_I18NRES_H

#include "i18nres/version.h"

#if defined(_WIN32) && !defined(_WIN64)
#define I18NRES_CALL __stdcall
#else
#define I18NRES_CALL
#endif

#ifdef __cplusplus
#define I18NRES_NOEXCEPT noexcept
#else
#define I18NRES_NOEXCEPT
#endif

/* A UTF-16 code unit: wchar_t on Windows, 16 bits unsigned elsewhere (char16_t in C++,
   which is uint_least16_t in C, as <uchar.h> defines char16_t). */
#if defined(_WIN32)
#include <stddef.h> /* wchar_t in C; a freestanding header that every compiler has */
typedef wchar_t i18nres_char16;
#elif defined(__cplusplus)
typedef char16_t i18nres_char16;
#else
#include <stdint.h>
typedef uint_least16_t i18nres_char16;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Loads every lang_*.properties file of a directory (one trailing separator is ignored).
   Languages already loaded are kept, and so are their texts. */
int I18NRES_CALL loadI18nResources(const char* directory) I18NRES_NOEXCEPT;

/* Loads one language file of a directory. Its language is the part of the file name after
   the first '_', up to the last '.'; a name without '_' loads nothing. The language is
   registered even when the file cannot be read: it then has no texts and does not fall
   back. */
int I18NRES_CALL loadI18nResource(const char* directory, const char* fileName) I18NRES_NOEXCEPT;

/* Sets *text to a new copy of the text of key in language (or in the fallback language
   when language is not loaded), or to NULL when there is none. Release it with
   freeI18nRes. */
int I18NRES_CALL getI18nRes(const char* language, const char* key, char** text) I18NRES_NOEXCEPT;

/* Drops every loaded language. Texts already handed out stay valid. */
int I18NRES_CALL clearI18nResources(void) I18NRES_NOEXCEPT;

/* Releases a text that getI18nRes handed out. NULL is ignored. */
void I18NRES_CALL freeI18nRes(char* text) I18NRES_NOEXCEPT;

/* Chooses the encoding in which later loads store their texts: "GB2312" (the default),
   "ANSI" for the process's ANSI code page on Windows (code page 936 on a Chinese Windows,
   950 on a Taiwanese one), or any name that libiconv takes, such as "CP936" or "CP950".
   Returns 0 when it is taken, and -1, changing nothing, when encoding is NULL, is "ANSI"
   where there is no ANSI code page (Linux), or names an encoding libiconv cannot convert
   UTF-8 to. Texts already loaded stay as they are: clear and load again to have them in
   the new encoding. A text that does not convert is stored as read, in UTF-8, and a
   converted text longer than 511 bytes is too. Like a load, it must not overlap any other
   call. */
int I18NRES_CALL setI18nResEncoding(const char* encoding) I18NRES_NOEXCEPT;

/* Like getI18nRes, with the same language, key, fallback and null for a miss, but sets
   *text to a new copy of the text in UTF-16, NUL-terminated: exactly the file's text (up
   to any NUL in it), whatever encoding was chosen and whether the narrow text converted.
   A file's bytes that are not UTF-8 come back as U+FFFD, one for each invalid sequence as
   Windows' own decoder (MultiByteToWideChar) reads them. The copy is (length + 1) * 2 bytes;
   release it with freeI18nResW. */
int I18NRES_CALL getI18nResW(const char* language, const char* key,
                             i18nres_char16** text) I18NRES_NOEXCEPT;

/* Gives back a text that getI18nResW handed out; NULL is ignored. */
void I18NRES_CALL freeI18nResW(i18nres_char16* text) I18NRES_NOEXCEPT;

/* The version of the library that runs, such as "1.2.0": static, never to be freed. A host
   that loads the library at run time can compare it with I18NRES_VERSION_STRING from
   <i18nres/version.h>, the version it was built against. Any call may make it, at any time. */
const char* I18NRES_CALL getI18nResVersion(void) I18NRES_NOEXCEPT;

/* Loads every lang_*.properties file of a directory named in UTF-16, as loadI18nResources
   does: on Windows through the wide file functions, so that any folder Windows can name
   loads, past MAX_PATH too; on Linux by the name's UTF-8 bytes. A language taken from a file
   name is its UTF-8 form. A name holding a lone surrogate loads nothing. */
int I18NRES_CALL loadI18nResourcesW(const i18nres_char16* directory) I18NRES_NOEXCEPT;

/* Loads one language file of a directory, both named in UTF-16, as loadI18nResource does. */
int I18NRES_CALL loadI18nResourceW(const i18nres_char16* directory,
                                   const i18nres_char16* fileName) I18NRES_NOEXCEPT;

/* Sets *language to a new copy of the name of the loaded language that best serves wanted,
   to pass to getI18nRes, or to NULL when none does and no fallback language is loaded;
   release it with freeI18nRes. wanted lists language tags in order of preference, separated
   by ',', ';' or ':' (Accept-Language without weights, gettext's LANGUAGE, a Windows list
   joined by ';'), each BCP 47 ("zh-Hant-TW") or POSIX ("zh_TW.UTF-8"). NULL or "" asks for
   the user's own: on Windows the preferred UI languages, then the user's locale; elsewhere
   LANGUAGE, LC_ALL, LC_MESSAGES and LANG as gettext reads them. For each tag in turn: the
   language of exactly that name; then the same tag in any letter case, with '-' or '_' and
   without codeset or modifier ("zh-cn" finds "zh_CN"); then a language of the same script
   as CLDR's likely subtags give it ("zh", "zh-Hans" and "zh-SG" find "zh_CN"; "zh-MO"
   finds "zh_HK", else "zh_TW"; "zh-TW" never finds a bare "zh", which is Hans); then the
   tag cut at its last subtag. When no tag finds one, the fallback language, "". It does
   not change getI18nRes, which answers exactly the name it is given. */
int I18NRES_CALL chooseI18nResLanguage(const char* wanted, char** language) I18NRES_NOEXCEPT;

/* Sets *language to a new copy of the name of the index-th loaded language in byte order
   (0 first; the fallback language is ""), or to NULL past the last or for a negative index.
   Release it with freeI18nRes. */
int I18NRES_CALL getI18nResLanguage(int index, char** language) I18NRES_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* I18NRES_I18NRES_H */
