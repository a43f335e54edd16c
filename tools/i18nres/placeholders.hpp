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
  // the type it must be, ended by ';': a size ("h", "hh", "l", "ll", "j", "z", "t") and a
  // class ('d' int, 'u' unsigned, 'f' double, "Lf" long double, 'c' char, 's' string,
  // 'C' and 'S' the wide ones, 'p' pointer, 'n' count): "d;s;" for "%i of %s". Spellings
  // of one type are one: %x and %u, %lf and %f, %ls, %ws and %S, %hs and %s, %I64d and
  // %lld, %I32d and %d, as MSVC's printf takes them. A '*' width or precision takes an int
  // first: "d;s;" for %.*s, and %2$*1$d takes an int as argument 1.
  std::string printfArguments;
  std::size_t printfCount = 0;  // the conversions (printfConversionsOf writes them out)
  bool positional = false;      // a conversion such as %1$s
  // Why printf cannot take the conversions, as msgfmt says it: numbered and unnumbered
  // ones mixed, an argument 0, a number left out, one argument of two types; or "".
  std::string printfProblem;
  std::set<unsigned> dotnetIndices;  // {0}, {1,10}, {2:N2}
  bool dotnetLoneBrace = false;      // a '{' or '}' that is no placeholder and not doubled
  // The letters marked with '&' as a menu's accelerator (&File, E&xit); "&&" is a literal
  // ampersand, and so is one before a space, in an entity (&gt;) or between words
  // (Drag&Drop, B&W, ドラッグ&ドロップ). Counted to 2.
  unsigned accelerators = 0;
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
