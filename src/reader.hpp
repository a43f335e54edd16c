// The language file format: the language a file name gives, and the entry lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "byte_source.hpp"
#include "convert.hpp"
#include "entry_line.hpp"
#include "platform/platform.hpp"

namespace i18nres {

class LanguageTable;
class LoadObserver;

// The language of a file name: what follows the first '_' once the name is cut at its
// last '.'. Nothing when there is no '_'. Written once for a narrow name and for a name in
// the platform's path form: on Windows the '_' of a narrow name is a character of its own of
// the ANSI code page, never the trail byte of a double-byte character.
template <class Char>
std::optional<std::basic_string_view<Char>> languageOfFileName(
    std::basic_string_view<Char> fileName) noexcept {
  const std::size_t dot = fileName.rfind(Char('.'));
  const std::basic_string_view<Char> stem =
      dot == std::basic_string_view<Char>::npos ? fileName : fileName.substr(0, dot);
  // '.' is never a trail byte of a double-byte character; '_' may be.
  const std::size_t underscore = platform::findWholeCharacter(stem, Char('_'));
  if (underscore == std::basic_string_view<Char>::npos) return std::nullopt;
  return stem.substr(underscore + 1);
}

// The language of a narrow file name.
inline std::optional<std::string_view> languageFromFileName(std::string_view fileName) noexcept {
  return languageOfFileName(fileName);
}

// Splits a line that starts with '#' at its first '='. Any other line is no entry.
LineKind splitEntryLine(std::string_view line, EntryLine& entry) noexcept;

// The bytes a file is read through at a time: large files then never sit in memory whole.
constexpr std::size_t kPieceSize = std::size_t{1} << 18;

// Reads the entry lines of a file into table, converting each new key's text to encoding; a key
// that table already holds keeps its text. The bytes go through a buffer of pieceSize bytes, which
// only a longer entry line grows. Each file is read once: one that does not fit in one piece has
// its table sized from the entry lines of its first piece and its size. A source that goes on far
// past the size it gave (twice that, and a piece more) ends there, as at a read error.
void readLanguageSource(ByteSource& source, LanguageTable& table, LoadObserver* observer = nullptr,
                        std::size_t pieceSize = kPieceSize,
                        std::string_view encoding = kDefaultEncoding);

}  // namespace i18nres
