// What a host fills into a text: printf conversions, .NET's {0}, and a menu accelerator.
// A translation whose conversions differ from the original's crashes a host that formats it
// with printf, or prints garbage.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace i18nres::tool {

struct Placeholders {
  // The arguments that printf takes, in order (positional ones by their number), each as its
  // length modifier and class:
  // "int", "unsigned", "double", "char", "string", "pointer", "count"; for instance "l string"
  // for %ls. A '*' width or precision takes an "int" first.
  std::vector<std::string> printfArguments;
  // The conversions as written, for people: "%s", "%.*d".
  std::vector<std::string> printfConversions;
  bool positional = false;           // a conversion such as %1$s
  std::set<unsigned> dotnetIndices;  // {0}, {1,10}, {2:N2}
  bool accelerator = false;          // &F; "&&" is a literal ampersand
  // While reading: each argument with its place (a positional one's number first).
  std::vector<std::pair<unsigned, std::string>> ordered;
};

// Reads text for its placeholders. "% " is not a conversion (natural texts write "50% done"),
// and "%%" is a literal percent sign.
Placeholders placeholdersOf(std::string_view text);

// Whether text may hold any placeholder at all, by its bytes: most texts need no closer look.
bool mayHoldPlaceholders(std::string_view text) noexcept;

}  // namespace i18nres::tool
