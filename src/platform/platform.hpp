// What the loaders need from the operating system: one implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.hpp"

namespace i18nres::platform {

// Paths inside are in the platform's own form, converted once where they come in: UTF-16
// on Windows, which names every file the system can name, and bytes on POSIX, as the kernel
// takes them. Names that a host gives narrow are in the form the narrow file functions take:
// the process's ANSI code page on Windows, bytes on POSIX.
#if defined(_WIN32)
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using Path = std::basic_string<PathChar>;
using PathView = std::basic_string_view<PathChar>;

// The separator that joins a directory and a file name (ASCII, so one unit in either form).
extern const char kPathSeparator;

// A narrow path in the platform's form, as the narrow file functions convert it (the ANSI
// code page's own substitutes on Windows for bytes it does not map; nothing on POSIX).
Path pathFromNarrow(std::string_view narrow);

// The narrow form of a path or name, as the narrow file functions give it (on Windows the
// ANSI code page, with its default character for what it lacks).
std::string narrowFromPath(PathView path);

// UTF-16 units (a wide name from a host) in the platform's form: the units themselves on
// Windows, their UTF-8 bytes on POSIX (the usual encoding of its file names); nothing when
// they hold a lone surrogate.
std::optional<Path> pathFromUtf16(std::u16string_view units);

// The UTF-8 form of a path or name: converted from UTF-16 on Windows (nothing for a lone
// surrogate, which NTFS allows), its bytes as they are on POSIX.
std::optional<std::string> utf8FromPath(PathView path);

// path, to which extra more units will be appended, in the form that names it past
// MAX_PATH: on Windows its full path with the \\?\ prefix when the whole would reach
// MAX_PATH, else path itself; always path itself on POSIX.
Path withLongPathForm(Path path, std::size_t extra);

// Whether path is short enough for the narrow file functions, which take at most MAX_PATH - 1
// characters on Windows; always on POSIX.
bool fitsNarrowLimit(PathView path) noexcept;

// directory without its one trailing separator, if it has one. On Windows a separator
// is a whole character of the ANSI code page: the trail byte of a double-byte character
// may be 0x5C, which is '\\' only as a character of its own.
std::string_view withoutTrailingSeparator(std::string_view directory) noexcept;
#if defined(_WIN32)
std::wstring_view withoutTrailingSeparator(std::wstring_view directory) noexcept;
#endif

// The offset of the first c in text that is a character of its own, or npos. On Windows
// a narrow text is in the ANSI code page, where the trail byte of a double-byte character
// may be the byte of c (乢 is 81 5F in code page 936, 柔 is 8F 5F in 932); in UTF-16 every
// unit below U+D800 is a character of its own.
std::size_t findWholeCharacter(std::string_view text, char c) noexcept;
#if defined(_WIN32)
std::size_t findWholeCharacter(std::wstring_view text, wchar_t c) noexcept;
#endif

// The units that a listing appends to its directory: "\\lang_*.properties" on Windows.
constexpr std::size_t kListingSuffixLength = 18;

// The plain names of the language files (lang_*.properties, letter case ignored) in
// directory, in the order in which they are to be loaded. Entries that are directories,
// or otherwise not files that can be read, are left out; passedOver, when given, gets
// their names. Empty when directory cannot be searched.
std::vector<Path> listLanguageFiles(const Path& directory, std::vector<Path>* passedOver = nullptr);

// What a path names, links followed: nothing, a regular file, or something else (a
// directory, a FIFO, a device), which is never read.
enum class PathKind { Missing, RegularFile, Other };
PathKind pathKind(const Path& path) noexcept;

// The name, as libiconv takes it, of the process's ANSI code page ("CP936" on a Chinese
// Windows); nothing where there is no such code page.
std::optional<std::string> ansiEncodingName();

// Tells the system that a block of memory, just allocated, holds one large table, which
// it may then back with large pages where it can. Small blocks are left as they are.
void adviseLargeBlock(void* block, std::size_t size) noexcept;

// Asks that a large block that is sparsely touched and soon given back stay on small
// pages, even where the system would give huge pages to every large block; nothing where
// there are no huge pages.
void adviseSparseBlock(void* block, std::size_t size) noexcept;

// Moves a large block that was filled on small pages onto huge pages now, where the system
// can (Linux's MADV_COLLAPSE, from 6.1); nothing elsewhere, or when it cannot.
void settleOnHugePages(void* block, std::size_t size) noexcept;

// Allocates a block that std::free releases, or returns null. A large one starts where a
// large page does, so that large pages can cover all of it.
void* allocateLargeBlock(std::size_t size) noexcept;

// The Windows code page that an encoding name gives ("CP932", "windows-1252", letter case
// ignored) when Windows has it; 0 for other names, and everywhere but on Windows.
unsigned windowsCodePage(std::string_view encoding) noexcept;

// The character that Windows itself (MultiByteToWideChar) reads a one- or two-byte form
// of code page as, or 0 when it reads none or more than one.
char16_t windowsCharacter(unsigned codePage, const char* form, std::size_t size) noexcept;

// The user's languages, most wanted first, as tags separated by ';': on Windows the
// preferred UI languages (GetUserPreferredUILanguages), else the user's locale; elsewhere
// gettext's choice, LANGUAGE unless the locale (LC_ALL, LC_MESSAGES, LANG) is C or POSIX,
// else that locale. Empty when there is none.
std::string userLanguages();

// Fills size bytes at out from the system's randomness (getrandom, rand_s); false when
// it has none to give.
bool fillRandom(void* out, std::size_t size) noexcept;

// Lets another thread run, for a lock that is held (sched_yield, SwitchToThread): the
// Windows DLL's runtime has no std::this_thread::yield of its own.
void yieldThread() noexcept;

// Gives back the libiconv that a Windows build bound at first use from its own folder, for
// a DLL that is being unloaded; nothing elsewhere.
void releaseLibiconv() noexcept;

// A language file opened for reading. A read error ends the file where it happened.
class File final : public ByteSource {
 public:
  File() = default;
  ~File() override;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens path as a readable file without blocking on it; false when it cannot.
  bool open(const Path& path);

  std::size_t read(char* buffer, std::size_t size) override;
  std::size_t expectedSize() const override { return size_; }

 private:
  int descriptor_ = -1;   // a file descriptor: the system's, or the C runtime's on Windows
  std::size_t size_ = 0;  // the size when it was opened
};

}  // namespace i18nres::platform
