// Fuzz target: choosing a loaded language for a list of tags. The input is the list of
// wanted tags, a NUL, then the loaded names, one a line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "language_choice.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view wanted = input.substr(0, nul);
  std::string_view rest =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  std::set<std::string_view> unique;  // in byte order, each once, as a catalogue holds them
  while (nul != std::string_view::npos) {
    const std::size_t end = rest.find('\n');
    unique.insert(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const std::vector<std::string_view> loaded(unique.begin(), unique.end());
  const auto chosen = i18nres::chooseLanguage(loaded, wanted);
  // Only a loaded name is chosen, and nothing only when no fallback language is loaded.
  if (chosen && std::find(loaded.begin(), loaded.end(), *chosen) == loaded.end()) std::abort();
  if (!chosen && unique.count("") != 0) std::abort();
  // A first tag that is a loaded name exactly is that name.
  const std::string_view first = wanted.substr(0, wanted.find_first_of(",;:"));
  if (!first.empty() && first.find_first_of(" \t") == std::string_view::npos &&
      unique.count(first) != 0 && (!chosen || *chosen != first))
    std::abort();
  return 0;
}
