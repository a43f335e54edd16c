// How long a text may be, as a directory's i18nres.ini says: for the texts of every key, or
// of the keys that start with a prefix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace i18nres::tool {

struct LengthLimit {
  std::string prefix;  // the keys it is for: those that start so ("" for every key)
  std::size_t most = 0;
  bool inBytes = false;  // counted in bytes of the host's encoding, not in characters
  std::size_t line = 0;  // of i18nres.ini
};

// A text's length as a host meets it: its characters as read, and the bytes it is handed
// out in (its encoded form, or the bytes as read when it goes out unconverted).
struct TextLength {
  std::size_t characters = 0;
  std::size_t bytes = 0;
};

// The limit for key: the one of the longest prefix that key starts with, or null.
inline const LengthLimit* limitFor(const std::vector<LengthLimit>& limits, std::string_view key) {
  const LengthLimit* found = nullptr;
  for (const LengthLimit& limit : limits) {
    if (key.substr(0, limit.prefix.size()) == limit.prefix &&
        (found == nullptr || limit.prefix.size() > found->prefix.size()))
      found = &limit;
  }
  return found;
}

}  // namespace i18nres::tool
