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
// Each entry is one record in a byte arena: its key length and text length (32 bits
// each), then the key, then the text. An open-addressing hash index holds the record
// offsets, and beside them one byte of each key's hash, so that a probe rarely reads a
// record that is not the one it looks for. Nothing outside observes the order
// of the entries except keys(), which returns them sorted byte-wise.
class LanguageTable {
 public:
  // Adds key with text unless key is present; returns whether it was added. Both are kept
  // byte for byte. On an allocation failure it throws and leaves the table as it was.
  bool add(std::string_view key, std::string_view text);

  // Like add, but makes the text only when key is new: makeText() yields a string_view.
  template <typename MakeText>
  bool addWith(std::string_view key, MakeText&& makeText) {
    const std::size_t hash = hashOf(key);
    const std::size_t slot = prepare(key, hash);
    if (slot == kPresent) return false;
    insert(slot, hash, key, makeText());
    return true;
  }

  // Returns the text stored for key, if any.
  std::optional<std::string_view> find(std::string_view key) const noexcept;

  std::size_t size() const noexcept { return size_; }

  // Returns the keys in byte-wise order.
  std::vector<std::string_view> keys() const;

  // Reserves room for about this many more bytes of keys and texts.
  void reserveBytes(std::size_t bytes);

  // Gives back spare capacity once a file is done.
  void shrink() noexcept;

 private:
  struct Record {
    std::string_view key;
    std::string_view text;
  };

  static constexpr std::size_t kPresent = ~std::size_t{0};

  static std::size_t hashOf(std::string_view key) noexcept;
  // Returns the free slot for a new key, or kPresent.
  std::size_t prepare(std::string_view key, std::size_t hash);
  // Stores a new key in its slot; may rehash, and throws before changing anything.
  void insert(std::size_t slot, std::size_t hash, std::string_view key, std::string_view text);
  Record recordAt(std::size_t offset) const noexcept;
  std::size_t slotFor(std::string_view key, std::size_t hash) const noexcept;
  void rebuildIndex(std::size_t slotCount);

  std::string bytes_;
  std::vector<std::uint8_t> tags_;      // per slot: 0 when empty, else 0x80 | 7 bits of hash
  std::vector<std::uint32_t> offsets_;  // per slot: the record's offset in bytes_
  std::size_t size_ = 0;
};

// Every loaded language, by name compared byte for byte. The language with the empty
// name is the fallback language.
class Catalogue {
 public:
  using Languages = std::map<std::string, LanguageTable, std::less<>>;
  using Language = Languages::value_type;  // its name, and its table

  // Registers a language with an empty table and returns it, or returns null when the
  // language is already present (its table then stays as it is).
  LanguageTable* registerLanguage(std::string_view language);

  // Returns the table of exactly this language, or null.
  const LanguageTable* findLanguage(std::string_view language) const noexcept;

  // The fallback rule: the language that answers for language is that language when it
  // is loaded, else the fallback language, even when that lacks the key; null when
  // neither is loaded. A loaded language never falls back, not even when it is empty.
  const Language* answering(std::string_view language) const noexcept;

  // Looks key up in the language that answers for language.
  std::optional<std::string_view> lookup(std::string_view language,
                                         std::string_view key) const noexcept;
  // The same for NUL-terminated names, as they cross the C boundary.
  std::optional<std::string_view> lookup(const char* language, const char* key) const noexcept;

  bool empty() const noexcept { return languages_.empty(); }
  void clear() noexcept;

  const Languages& languages() const noexcept { return languages_; }

 private:
  struct Slot {
    std::size_t hash;
    const Language* language;  // null for an empty slot
  };

  void rebuildIndex(std::size_t slotCount);
  const Language* find(std::string_view language, std::size_t hash) const noexcept;
  const Language* answering(std::string_view language, std::size_t hash) const noexcept;

  // The tables, in name order; map nodes never move, so the index may point into them.
  Languages languages_;
  std::vector<Slot> index_;  // open addressing over the names, at most half full
  const Language* fallback_ = nullptr;
};

// Returns a malloc'ed copy of text with a terminating NUL, or null when memory is short.
char* copyText(std::string_view text) noexcept;

}  // namespace i18nres
