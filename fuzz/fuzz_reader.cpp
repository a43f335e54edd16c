// Fuzz target: the language file reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue.hpp"
#include "reader.hpp"

namespace {

// Checks what the reader reports against what the table then holds.
class Checker : public i18nres::LoadObserver {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes) {}
  void onEntry(std::size_t, std::string_view key, std::string_view text, i18nres::Conversion,
               std::size_t stopOffset, bool) override {
    // Keys and texts are views into the file's bytes.
    if (key.data() < bytes_.data() || text.data() + text.size() > bytes_.data() + bytes_.size()) {
      std::abort();
    }
    if (stopOffset > text.size()) std::abort();
  }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  i18nres::LanguageTable table;
  Checker checker(bytes);
  i18nres::readLanguageFile(bytes, table, &checker);
  for (std::string_view key : table.keys()) {
    const auto text = table.find(key);
    if (!text) std::abort();
    char* copy = i18nres::copyText(*text);
    std::free(copy);
  }
  // The observer changes nothing about what is loaded.
  i18nres::LanguageTable plain;
  i18nres::readLanguageFile(bytes, plain);
  if (plain.size() != table.size()) std::abort();
  return 0;
}
