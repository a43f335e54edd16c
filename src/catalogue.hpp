// The in-memory store of every loaded language and its texts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i18nres {

// The texts of one language. A key occurs once; the first insertion wins.
//
// Keys and texts live back to back in one byte arena; a hash index over the entries
// answers exact byte-wise lookups. Nothing outside observes the order of the entries
// except keys(), which returns them sorted byte-wise.
class LanguageTable {
 public:
  // Adds key with text unless key is present; returns whether it was added. On an
  // allocation failure it throws and leaves the table as it was.
  bool add(std::string_view key, std::string_view text);

  // Returns the text stored for key, if any.
  std::optional<std::string_view> find(std::string_view key) const noexcept;

  std::size_t size() const noexcept { return entries_.size(); }

  // Returns the keys in byte-wise order.
  std::vector<std::string_view> keys() const;

  // Reserves room for about this many more bytes of keys and texts.
  void reserveBytes(std::size_t bytes);

  // Gives back spare capacity once a file is done.
  void shrink() noexcept;

  // Bytes held by this table, capacities included.
  std::size_t memoryUsed() const noexcept;

 private:
  struct Entry {
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t textLength;
  };

  std::string_view keyOf(const Entry& entry) const noexcept;
  std::size_t slotFor(std::string_view key, std::size_t hash) const noexcept;
  void rebuildIndex(std::size_t slotCount);

  std::string bytes_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry index + 1, or 0 for an empty slot
};

// Every loaded language, by name compared byte for byte. The language with the empty
// name is the fallback language.
class Catalogue {
 public:
  // Registers a language with an empty table and returns it, or returns null when the
  // language is already present (its table then stays as it is).
  LanguageTable* registerLanguage(std::string_view language);

  // Returns the table of exactly this language, or null.
  const LanguageTable* findLanguage(std::string_view language) const noexcept;

  // Looks a text up: the language, or the fallback language when it is absent.
  std::optional<std::string_view> lookup(std::string_view language,
                                         std::string_view key) const noexcept;

  bool empty() const noexcept { return languages_.empty(); }
  void clear() noexcept { languages_.clear(); }

  const std::map<std::string, LanguageTable, std::less<>>& languages() const noexcept {
    return languages_;
  }

 private:
  std::map<std::string, LanguageTable, std::less<>> languages_;
};

// Returns a malloc'ed, NUL-terminated copy of text up to its first NUL, or null when
// memory is short.
char* copyText(std::string_view text) noexcept;

}  // namespace i18nres
