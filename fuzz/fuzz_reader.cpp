// Fuzz target: the language file reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue.hpp"
#include "observer.hpp"
#include "piece_source.hpp"
#include "reader.hpp"

namespace {

// Checks what the reader reports against what the table then holds.
class Checker : public i18nres::LoadObserver {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes) {}
  void onEntry(const i18nres::LinePlace& line, std::string_view key, std::string_view text,
               const i18nres::ConvertedText& converted) override {
    // Keys and texts are where their places say in the file's bytes, and a text holds no NUL.
    const std::size_t begin = i18nres::textBegin(line, key);
    if (begin + text.size() > line.end || line.end > bytes_.size()) std::abort();
    if (bytes_.substr(line.begin + 1, key.size()) != key ||
        bytes_.substr(begin, text.size()) != text)
      std::abort();
    if (text.find('\0') != std::string_view::npos) std::abort();
    if (converted.stopOffset > text.size()) std::abort();
    // A text is stored converted or exactly as read.
    if (!i18nres::handsOutChosenEncoding(converted.conversion) && converted.text != text)
      std::abort();
  }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  i18nres::LanguageTable table;
  Checker checker(bytes);
  i18nres::test::readBytes(bytes, table, &checker);
  for (std::string_view key : table.keys()) {
    const auto text = i18nres::asOptional(table.textOf(key));
    if (!text) std::abort();
  }
  // The observer changes nothing about what is loaded.
  i18nres::LanguageTable plain;
  i18nres::test::readBytes(bytes, plain);
  if (plain.size() != table.size()) std::abort();
  // Nor does reading the bytes in pieces, whatever their size and the reads' sizes.
  if (size > 0) {
    i18nres::test::PieceSource source(std::string(bytes.substr(1)), data[0] % 7 + 1);
    i18nres::LanguageTable pieces;
    i18nres::readLanguageSource(source, pieces, nullptr, data[0] / 7 % 32 + 1);
    i18nres::LanguageTable whole;
    i18nres::test::readBytes(bytes.substr(1), whole);
    if (pieces.keys() != whole.keys()) std::abort();
    for (std::string_view key : whole.keys()) {
      if (i18nres::asOptional(pieces.textOf(key)) != i18nres::asOptional(whole.textOf(key)))
        std::abort();
    }
  }
  return 0;
}
