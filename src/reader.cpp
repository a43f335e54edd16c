#include "reader.hpp"

#include <cstring>

#include "convert.hpp"
#include "observer.hpp"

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
  // The one place where a text ends at its first NUL.
  if (const void* nul = std::memchr(entry.text.data(), '\0', entry.text.size())) {
    entry.text = entry.text.substr(0, static_cast<const char*>(nul) - entry.text.data());
  }
  return LineKind::Entry;
}

namespace {

// How many lines start with '#': no more entries than that can come from the bytes.
std::size_t entryLinesIn(std::string_view bytes) noexcept {
  std::size_t count = !bytes.empty() && bytes.front() == '#';
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
    p = static_cast<const char*>(lf) + 1;
    if (p == end) break;
    count += *p == '#';
  }
  return count;
}

// Lines are split a batch ahead of being added, so that the index groups of a batch's keys
// are fetched from memory together rather than one after the other.
constexpr std::size_t kBatch = 16;

struct PendingLine {
  std::string_view bytes;
  LineKind kind;
  EntryLine entry;
  std::size_t hash;
};

}  // namespace

void readLanguageFile(std::string_view bytes, LanguageTable& table, LoadObserver* observer) {
  if (observer != nullptr) observer->onFileBytes(bytes);
  TextConverter converter;
  // Room for every entry the bytes can hold, at once: a record is at most its line with
  // its '#' and '=' given up for a short header, and a long header needs a 64 KiB line.
  const std::size_t entries = entryLinesIn(bytes);
  table.reserve(entries, bytes.size() + 2 * entries + 12 * (bytes.size() / 0xFFFF + 1));

  PendingLine batch[kBatch];
  std::size_t pending = 0;
  std::size_t lineNumber = 0;
  // Adds the batch's entries in line order and tells the observer about each line.
  auto addBatch = [&] {
    for (std::size_t i = 0; i < pending; ++i) {
      const PendingLine& line = batch[i];
      ++lineNumber;
      if (line.kind != LineKind::Entry) {
        if (observer != nullptr) observer->onSkippedLine(lineNumber, line.bytes, line.kind);
        continue;
      }
      ConvertedText converted{};
      const bool added = table.addWith(line.entry.key, line.hash, [&] {
        converted = converter.convertEntryText(line.entry.text);
        return converted.text;
      });
      if (observer == nullptr) continue;
      if (added) {
        observer->onEntry(lineNumber, line.entry.key, line.entry.text, converted);
      } else {
        observer->onDuplicate(lineNumber, line.entry.key);
      }
    }
    pending = 0;
  };
  while (!bytes.empty()) {
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t length =
        lf == nullptr ? bytes.size() : static_cast<const char*>(lf) - bytes.data();
    PendingLine& line = batch[pending++];
    line.bytes = bytes.substr(0, length);
    bytes.remove_prefix(lf == nullptr ? length : length + 1);
    line.kind = splitEntryLine(line.bytes, line.entry);
    if (line.kind == LineKind::Entry) {
      line.hash = LanguageTable::hashOf(line.entry.key);
      table.prefetch(line.hash);
    }
    if (pending == kBatch) addBatch();
  }
  addBatch();
  table.shrink();
}

}  // namespace i18nres
