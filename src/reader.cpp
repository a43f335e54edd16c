#include "reader.hpp"

#include <cstring>

namespace i18nres {

std::optional<std::string_view> languageFromFileName(std::string_view fileName) noexcept {
  const std::size_t dot = fileName.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
  const std::size_t underscore = stem.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  return stem.substr(underscore + 1);
}

LineKind splitEntryLine(std::string_view line, EntryLine& entry) noexcept {
  if (line.empty() || line.front() != '#') return LineKind::NotEntry;
  const std::size_t equals = line.find('=', 1);
  if (equals == std::string_view::npos) return LineKind::NoEquals;
  entry.key = line.substr(1, equals - 1);
  entry.text = line.substr(equals + 1);
  return LineKind::Entry;
}

void readLanguageFile(std::string_view bytes, LanguageTable& table, LoadObserver* observer) {
  TextConverter converter;
  table.reserveBytes(bytes.size());
  std::size_t lineNumber = 0;
  while (!bytes.empty()) {
    ++lineNumber;
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t length =
        lf == nullptr ? bytes.size() : static_cast<const char*>(lf) - bytes.data();
    const std::string_view line = bytes.substr(0, length);
    bytes.remove_prefix(lf == nullptr ? length : length + 1);

    EntryLine entry;
    const LineKind kind = splitEntryLine(line, entry);
    if (kind != LineKind::Entry) {
      if (observer != nullptr) observer->onSkippedLine(lineNumber, line, kind);
      continue;
    }
    // A key already held keeps its text; its new text is converted only for an observer.
    Conversion conversion = Conversion::Unchanged;
    const bool added = table.addWith(
        entry.key, [&] { return converter.convertEntryText(entry.text, conversion); });
    if (observer != nullptr) {
      if (!added) converter.convertEntryText(entry.text, conversion);
      observer->onEntry(lineNumber, entry.key, entry.text, conversion, converter.stopOffset(),
                        added);
    }
  }
  table.shrink();
}

}  // namespace i18nres
