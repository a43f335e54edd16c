// Differential fuzzing of LanguageTable against a plain map: the input is a list of keys
// and texts, added in turn (the first of a key wins), with the table finished for reading
// at a point the input chooses and added to again after it. Every key then answers with
// the map's text, byte for byte, and keys the map lacks are misses.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "catalogue.hpp"

namespace {

// The next field of the input: the bytes up to the next 0xFF, or to its end.
std::string_view nextField(std::string_view& input) {
  const std::size_t end = input.find('\xFF');
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

// Every key of the map answers with its text, and every key with a byte more or less is
// a miss unless the map holds it too.
void compare(const i18nres::LanguageTable& table,
             const std::map<std::string, std::string, std::less<>>& map) {
  if (table.size() != map.size()) std::abort();
  std::size_t i = 0;
  for (const std::string_view key : table.keys()) {
    const auto held = map.find(key);
    if (held == map.end()) std::abort();
    if (i18nres::asOptional(table.textOf(key)) != std::string_view(held->second)) std::abort();
    for (const std::string& near :
         {std::string(key) + '\0', std::string(key.substr(key.empty() ? 0 : 1))}) {
      const auto inMap = map.find(near);
      const auto inTable = i18nres::asOptional(table.textOf(near));
      if ((inMap == map.end()) != !inTable) std::abort();
      if (inTable && *inTable != std::string_view(inMap->second)) std::abort();
    }
    ++i;
  }
  if (i != map.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t finishAfter = data[0];
  i18nres::LanguageTable table;
  std::map<std::string, std::string, std::less<>> map;
  for (std::size_t added = 0; !input.empty(); ++added) {
    if (added == finishAfter) {
      table.finish();
      compare(table, map);
    }
    const std::string_view key = nextField(input);
    const std::string_view text = nextField(input);
    const bool isNew = map.emplace(key, text).second;
    if (table.add(key, text) != isNew) std::abort();
  }
  compare(table, map);
  table.finish();
  compare(table, map);
  return 0;
}
