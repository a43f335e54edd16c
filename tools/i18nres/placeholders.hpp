// What a host fills into a text: printf conversions, .NET's {0}, and a menu accelerator.
// A translation whose conversions differ from the original's crashes a host that formats it
// with printf, or prints garbage.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace i18nres::tool {

// Held as joined strings, a few bytes a conversion: a text may hold millions of them.
struct Placeholders {
  // The arguments that printf takes, in order (positional ones by their number), each as
  // its length modifier and class, the conversion character that stands for the class
  // ('d' int, 'u' unsigned, 'f' double, 'c' char, 'C' and 'S' the other width's char and
  // string, 's' string, 'p' pointer, 'n' count), ended by ';': "d;s;" for "%i of %s",
  // "ls;" for %ls. A '*' width or precision takes an int first: "d;s;" for %.*s.
  std::string printfArguments;
  std::size_t printfCount = 0;       // the conversions (printfConversionsOf writes them out)
  bool positional = false;           // a conversion such as %1$s
  std::set<unsigned> dotnetIndices;  // {0}, {1,10}, {2:N2}
  bool accelerator = false;          // &F; "&&" is a literal ampersand
};

// Reads text for its placeholders. "% " is not a conversion (natural texts write "50% done"),
// and "%%" is a literal percent sign.
Placeholders placeholdersOf(std::string_view text);

// The printf conversions of text as written, for people, joined by spaces ("%s %.*d"): the
// first most of them and how many more ("%d %d and 3999998 more"), or "none".
std::string printfConversionsOf(std::string_view text, std::size_t most);

// Whether text may hold any placeholder at all, by its bytes: most texts need no closer look.
bool mayHoldPlaceholders(std::string_view text) noexcept;

}  // namespace i18nres::tool
