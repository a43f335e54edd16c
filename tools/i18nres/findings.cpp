/*
 * Looks up what is fixed about a kind of finding with one array access: the rows are compiled in,
 * and a kind's number is the index of its row. Two compile-time assertions keep that true, one for
 * the order of the rows and one for their count, so findingType needs no search. allFindingTypes
 * gives the same rows as a range. The rows last for the whole run, so references to them and to
 * their strings may be kept.
 */
#include "findings.hpp"

#include <iterator>

namespace i18nres::tool {

namespace {

// Short names that keep a row's severity beside its code. A code alone does not settle the
// severity: both byte-order-mark kinds share one code, E where the mark hides an entry and W where
// it does not.
constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

// In the order of FindingKind, which findingType relies on.
constexpr FindingType kFindingTypes[] = {
    {FindingKind::CannotOpen, "cannot-open", E,
     "the file is listed but cannot be opened, so its language is loaded with no texts", kSeeAll,
     nullptr, "cannot-open"},
    {FindingKind::NotAFile, "not-a-file", E,
     "the name is a language file's, but it is no regular file (a directory, a FIFO, a "
     "device), so the library passes it over and its language falls back",
     "make it a regular file, or rename it", nullptr, "not-a-file"},
    {FindingKind::LanguageAlreadyLoaded, "language-already-loaded", E,
     "another file already loaded this language, so every entry of this one is dropped", kSeeAll,
     nullptr, "language-already-loaded"},
    {FindingKind::ByteOrderMarkHidesEntry, "byte-order-mark", E,
     "a UTF-8 byte-order mark starts the first line and hides its entry", kSeeAll, nullptr,
     "byte-order-mark"},
    {FindingKind::ByteOrderMark, "byte-order-mark", W,
     "a UTF-8 byte-order mark starts the file; an entry on its first line would be hidden", kSeeAll,
     nullptr, "byte-order-mark"},
    {FindingKind::NoEquals, "no-equals", W, "a line starts with '#' but has no '='",
     "give each entry its '=' or make it a comment", nullptr, "no-equals"},
    {FindingKind::BlankBeforeHash, "blank-before-hash", W,
     "blanks before '#' make the line no entry", "remove the blanks before '#'", nullptr,
     "blank-before-hash"},
    {FindingKind::DuplicateKey, "duplicate-key", E,
     "a key occurs again; the first entry's text wins",
     "keep the entry you want and remove the others", nullptr, "duplicate-key"},
    {FindingKind::CrLf, "crlf", W, "CR LF line ends leave a CR at the end of each text", kSeeAll,
     nullptr, "crlf"},
    {FindingKind::MissingKeys, "missing-keys", W,
     "keys of the fallback language (with none, of other languages) are missing, and a lookup "
     "there gives null",
     kSeeAll, nullptr, "missing-keys"},
    {FindingKind::NoForm, "no-gb2312-form", E,
     "a character has no form in the encoding, so the text is handed out as read",
     "a host that sets an encoding which has them gets them converted",
     "i18nres fix writes the lookalikes that GB2312 has for some", "no-gb2312-form"},
    {FindingKind::MalformedUtf8, "malformed-utf8", E,
     "the text is not UTF-8, so it is handed out as read", "save the file as UTF-8", nullptr,
     "malformed-utf8"},
    {FindingKind::TruncatedUtf8, "truncated-utf8", E,
     "the text ends inside a UTF-8 sequence, so it is handed out as read", "save the file as UTF-8",
     nullptr, "truncated-utf8"},
    {FindingKind::TooLong, "too-long", E,
     "the converted text is longer than 511 bytes, so it is handed out as read",
     "shorten the texts", nullptr, "too-long"},
    {FindingKind::NotConverted, "not-converted", E,
     "the converter could not be opened or would substitute, so the text is handed out as read",
     kSeeAll, nullptr, "not-converted"},
    {FindingKind::WindowsShowsOtherwise, "windows-shows-otherwise", W,
     "the text converts to GB2312, but a code-page-936 Windows shows one of its codes as "
     "another character",
     "write the character Windows shows, or have the host set CP936", nullptr,
     "windows-shows-otherwise"},
    {FindingKind::FormatMismatch, "format-mismatch", E,
     "the text's printf conversions differ from the fallback text's in type, number or order, "
     "so a host that formats it with printf crashes or prints garbage",
     "give the translation the fallback text's conversions, in its order", nullptr,
     "format-mismatch"},
    {FindingKind::PositionalFormat, "positional-format", W,
     "the text has a positional conversion such as %1$s, which MSVC's printf family refuses "
     "unless the host calls its _p forms (_printf_p)",
     "keep the conversions in the order of the arguments, or have the host call the _p forms",
     nullptr, "positional-format"},
    {FindingKind::DotnetFormatMismatch, "dotnet-format-mismatch", E,
     "the text's .NET placeholders ({0}, {1}) differ from the fallback text's, so "
     "String.Format throws or leaves a value out",
     "give the translation the fallback text's placeholders", nullptr, "dotnet-format-mismatch"},
    {FindingKind::AcceleratorMismatch, "accelerator-mismatch", W,
     "one of the text and the fallback text marks a menu accelerator (&F) and the other does "
     "not, so the menu item loses its key or shows an '&'",
     "mark one letter with '&' in both, or in neither", nullptr, "accelerator-mismatch"},
    {FindingKind::NotInFallback, "not-in-fallback", W,
     "keys of the language are not in the fallback language, whose keys are the program's: "
     "export makes them obsolete",
     "remove them, or give them to the fallback language if the program still asks for them",
     nullptr, "not-in-fallback"},
    {FindingKind::LongerThanAllowed, "longer-than-allowed", W,
     "the text is longer than the max-length that i18nres.ini sets for its key, so the "
     "host's dialog may cut it off",
     "shorten the translation, or raise the limit if the host has room", nullptr,
     "longer-than-allowed"},
    {FindingKind::InvalidFormat, "invalid-format", E,
     "printf or String.Format cannot take the text: numbered and unnumbered conversions "
     "mixed, %0$, an argument left out or of two types, or a lone brace in a .NET text",
     "write the conversions as msgfmt -c takes them, and '{{' and '}}' for braces", nullptr,
     "invalid-format"},
    {FindingKind::SeveralAccelerators, "several-accelerators", W,
     "the text marks more than one letter with '&', where a menu item has one accelerator",
     "keep one '&', and write '&&' for an ampersand", nullptr, "several-accelerators"},
};

// Compares each row's kind, as a number, with its index. The bound comes from the array itself, so
// a new row is covered without an edit here.
constexpr bool inKindOrder() {
  for (std::size_t i = 0; i < std::size(kFindingTypes); ++i) {
    // One row out of place is enough. Were the CrLf row gone, MissingKeys, number 9, would stand
    // at index 8 and the loop would end there with false.
    if (static_cast<std::size_t>(kFindingTypes[i].kind) != i) return false;
  }
  return true;
}
// Without this, rows in another order than the enum would still compile, and findingType would
// quietly give a kind the code, severity and advice of another.
static_assert(inKindOrder(), "findingType finds a kind's row by its number");
// The order check alone passes a table that stops early: without its last row, 23 rows would still
// match the numbers 0 to 22, and a lookup of SeveralAccelerators would read past the array. The
// count rests on the enumerator named here, so a kind appended to FindingKind has to take its
// place in this line.
static_assert(std::size(kFindingTypes) ==
                  static_cast<std::size_t>(FindingKind::SeveralAccelerators) + 1,
              "every kind has its row");

}  // namespace

// The index is not checked at run time, so kind must be one of the enumerators, not a number cast
// from elsewhere. DuplicateKey, number 7, gives the eighth row.
const FindingType& findingType(FindingKind kind) noexcept {
  return kFindingTypes[static_cast<std::size_t>(kind)];
}

// The second pointer is one past the last row, as a range-based for over FindingTypes needs it.
FindingTypes allFindingTypes() noexcept {
  return {std::begin(kFindingTypes), std::end(kFindingTypes)};
}

// Whatever is not Error comes out as "warning", so a third severity would need a case of its own
// here.
const char* severityName(Severity severity) noexcept {
  return severity == Severity::Error ? "error" : "warning";
}

}  // namespace i18nres::tool
