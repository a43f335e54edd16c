// Directory search and file reading on Windows, through the wide (UTF-16) interfaces; a
// narrow name is converted once, as the narrow interfaces would convert it.
#define _CRT_RAND_S  // rand_s, from the C runtime the DLL imports already
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <stdio.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ascii.hpp"
#include "platform.hpp"
#include "utf8.hpp"

namespace i18nres::platform {

const char kPathSeparator = '\\';

namespace {

struct SearchCloser {
  void operator()(HANDLE search) const noexcept { FindClose(search); }
};

// The code page the narrow file functions read names in: the ANSI one unless a host has
// asked for the OEM one (SetFileApisToOEM).
UINT fileCodePage() noexcept { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

}  // namespace

// The first call measures and the second fills. The size is passed explicitly, so no closing NUL
// is counted. Empty input returns early because the API refuses a length of 0, and a failed
// conversion also ends as an empty path.
Path pathFromNarrow(std::string_view narrow) {
  if (narrow.empty()) return {};
  // The API takes an int, and -1 there would mean NUL-terminated input, so larger sizes are
  // clamped before the cast.
  const int size = static_cast<int>(std::min<std::size_t>(narrow.size(), INT_MAX));
  const int length = MultiByteToWideChar(fileCodePage(), 0, narrow.data(), size, nullptr, 0);
  Path path(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(fileCodePage(), 0, narrow.data(), size, path.data(), length);
  return path;
}

// Can lose information: a character the code page lacks is replaced, and with null for the last
// two arguments the caller is not told.
std::string narrowFromPath(PathView path) {
  if (path.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(path.size(), INT_MAX));
  const int length =
      WideCharToMultiByte(fileCodePage(), 0, path.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(fileCodePage(), 0, path.data(), size, narrow.data(), length, nullptr,
                      nullptr);
  return narrow;
}

// MAX_PATH is 260 and counts the closing NUL, so 259 units fit and 260 do not.
bool fitsNarrowLimit(PathView path) noexcept { return path.size() < MAX_PATH; }

// The UTF-8 form is made only to detect a lone surrogate, then dropped; the units themselves are
// copied one to one, since wchar_t has 16 bits here.
std::optional<Path> pathFromUtf16(std::u16string_view units) {
  if (!utf8FromUtf16(units)) return std::nullopt;
  return Path(units.begin(), units.end());
}

std::optional<std::string> utf8FromPath(PathView path) {
  return utf8FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
}

// extra is the room for what will be appended later. With an extra of 18, a path of 241 units
// stays as it is (259), while one of 242 is converted (260). When the full path cannot be had, the
// path comes back unchanged.
Path withLongPathForm(Path path, std::size_t extra) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  if (path.size() + extra < MAX_PATH || path.rfind(kPrefix, 0) == 0) return path;
  // The \\?\ form takes no relative part, '.' or '..': the full path first.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  Path full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // The measuring call counts the closing NUL and a successful filling call does not, so success
  // means length < size. A larger value means the full path has grown since it was measured, for
  // example through a change of current directory.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  // A share takes UNC in place of its two leading backslashes: \\srv\data becomes
  // \\?\UNC\srv\data.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return Path(kPrefix) + full;
}

// Drops one separator at most. Looking at the last unit is enough in UTF-16, where a backslash is
// never half of a character.
std::wstring_view withoutTrailingSeparator(std::wstring_view directory) noexcept {
  if (!directory.empty() && directory.back() == L'\\') directory.remove_suffix(1);
  return directory;
}

std::string userLanguages() {
  ULONG count = 0;
  ULONG size = 0;
  std::wstring names;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    names.resize(size);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) names.clear();
  }
  // No usable list: fall back to the user's single locale name. Its length includes the NUL, which
  // the loop below takes as a separator.
  if (names.empty() || names[0] == L'\0') {
    wchar_t locale[LOCALE_NAME_MAX_LENGTH];
    const int length = GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    names.assign(locale, length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  // A list of NUL-terminated names, ended by an empty one: ASCII tags, joined by ';'.
  std::string tags;
  for (const wchar_t unit : names) {
    if (unit == L'\0') {
      // A separator is added only after a tag, so the double NUL at the end adds just one: en-US,
      // NUL, de-DE, NUL, NUL gives "en-US;de-DE;", and the last ';' is trimmed below.
      if (!tags.empty() && tags.back() != ';') tags += ';';
    } else if (unit < 0x80) {
      tags += static_cast<char>(unit);
    }
  }
  while (!tags.empty() && tags.back() == ';') tags.pop_back();
  return tags;
}

std::size_t findWholeCharacter(std::wstring_view text, wchar_t c) noexcept { return text.find(c); }

// Steps by character, so a trail byte equal to c is not a match: on code page 932 the bytes 0x83
// 0x5F are one character, although 0x5F alone is '_'.
std::size_t findWholeCharacter(std::string_view text, char c) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == c) return i;
    const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[i])) != 0;
    i += lead && i + 1 < text.size() ? 2 : 1;
  }
  return std::string_view::npos;
}

std::string_view withoutTrailingSeparator(std::string_view directory) noexcept {
  // Only a walk from the start tells lead bytes from trail bytes.
  std::size_t last = directory.size();  // where the last character starts
  for (std::size_t i = 0; i < directory.size();) {
    last = i;
    const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(directory[i])) != 0;
    i += lead && i + 1 < directory.size() ? 2 : 1;
  }
  // After the bytes 0x83 0x5C on code page 932, last is size - 2, so the 0x5C is kept as a trail
  // byte. For an empty directory last is 0 and the size test fails before any byte is read.
  if (last + 1 == directory.size() && directory[last] == kPathSeparator) directory.remove_suffix(1);
  return directory;
}

// Gives bare file names, without the directory, in the order the system lists them. An empty
// result can mean no match or a failed search. Matching directories go to passedOver when it is
// given.
std::vector<Path> listLanguageFiles(const Path& directory, std::vector<Path>* passedOver) {
  std::vector<Path> names;
  const Path pattern = directory + L"\\lang_*.properties";
  static_assert(sizeof L"\\lang_*.properties" / sizeof(wchar_t) - 1 == kListingSuffixLength);
  // Past MAX_PATH only the \\?\ form names a path, as on a Windows without long paths.
  if (pattern.size() >= MAX_PATH && pattern.rfind(L"\\\\?\\", 0) != 0) return names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // Made only after the check above, since INVALID_HANDLE_VALUE is not null and would be passed to
  // FindClose.
  const std::unique_ptr<void, SearchCloser> closer(search);
  // FindFirstFileW has already filled found with the first match, so the body runs before the next
  // one is fetched.
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names.emplace_back(found.cFileName);
    } else if (passedOver != nullptr) {
      passedOver->emplace_back(found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  return names;
}

PathKind pathKind(const Path& path) noexcept {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Other errors, such as denied access, do not prove that the path is absent.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                          : PathKind::Other;
  }
  const DWORD notFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  return (attributes & notFile) == 0 ? PathKind::RegularFile : PathKind::Other;
}

std::optional<std::string> ansiEncodingName() { return "CP" + std::to_string(GetACP()); }

unsigned windowsCodePage(std::string_view encoding) noexcept {
  std::string_view digits;
  if (startsWithIgnoringAsciiCase(encoding, "CP")) {
    digits = encoding.substr(2);
  } else if (startsWithIgnoringAsciiCase(encoding, "WINDOWS-")) {
    digits = encoding.substr(8);
  } else {
    return 0;
  }
  // Five digits give at most 99999, so the sum below cannot overflow.
  if (digits.empty() || digits.size() > 5) return 0;
  unsigned codePage = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    codePage = codePage * 10 + static_cast<unsigned>(c - '0');
  }
  return IsValidCodePage(codePage) ? codePage : 0;
}

// Gives 0 unless the bytes decode to exactly one UTF-16 unit. Malformed bytes fail through the
// flag, and a surrogate pair gives a count of 2.
char16_t windowsCharacter(unsigned codePage, const char* form, std::size_t size) noexcept {
  wchar_t units[2];
  const int count =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, form, static_cast<int>(size), units, 2);
  return count == 1 ? static_cast<char16_t>(units[0]) : 0;
}

// Large pages need a privilege that hosts do not hold, so blocks stay as they are.
void adviseLargeBlock(void* /*block*/, std::size_t /*size*/) noexcept {}

// Null when memory runs out; the block is to be released with std::free.
void* allocateLargeBlock(std::size_t size) noexcept { return std::malloc(size); }

void adviseSparseBlock(void* /*block*/, std::size_t /*size*/) noexcept {}

void settleOnHugePages(void* /*block*/, std::size_t /*size*/) noexcept {}

File::~File() {
  if (descriptor_ != -1) _close(descriptor_);
}

bool File::open(const Path& path) {
  // Binary mode, and other readers and writers are not locked out.
  const int descriptor = _wsopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO);
  if (descriptor == -1) return false;
  descriptor_ = descriptor;
  const __int64 length = _filelengthi64(descriptor);
  // An unknown length (-1) becomes 0 and the open still succeeds.
  size_ = length > 0 ? static_cast<std::size_t>(std::min<unsigned __int64>(length, SIZE_MAX)) : 0;
  return true;
}

// May give fewer bytes than asked for; 0 stands for both the end of the file and an error.
std::size_t File::read(char* buffer, std::size_t size) {
  const int got =
      _read(descriptor_, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void yieldThread() noexcept { SwitchToThread(); }

// Each rand_s call yields four bytes, so 10 bytes take three calls (4, 4, 2). On false, out may be
// partly filled.
bool fillRandom(void* out, std::size_t size) noexcept {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    unsigned int word = 0;
    if (rand_s(&word) != 0) return false;
    const std::size_t n = std::min<std::size_t>(size, sizeof word);
    std::memcpy(bytes, &word, n);
    bytes += n;
    size -= n;
  }
  return true;
}

}  // namespace i18nres::platform
