// The language file format: the language a file name gives, and the entry lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "catalogue.hpp"
#include "convert.hpp"
#include "observer.hpp"

namespace i18nres {

// The language of a file name: what follows the first '_' once the name is cut at its
// last '.'. Nothing when there is no '_'.
std::optional<std::string_view> languageFromFileName(std::string_view fileName) noexcept;

// One line split into key and text.
struct EntryLine {
  std::string_view key;
  std::string_view text;
};

// Splits a line that starts with '#' at its first '='. Any other line is no entry.
LineKind splitEntryLine(std::string_view line, EntryLine& entry) noexcept;

// Reads the entry lines of a file's bytes into table, converting each text.
void readLanguageFile(std::string_view bytes, LanguageTable& table,
                      LoadObserver* observer = nullptr);

}  // namespace i18nres
