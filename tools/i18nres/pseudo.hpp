// Pseudo-translation, as Windows' pseudo-locales make it: a language whose every text shows
// the faults of a host that was not made for translated texts (cut-off texts, fixed
// buffers, bytes parsed as ASCII), while what the host fills in stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace i18nres::tool {

// What an encoding lets a pseudo text be made of.
struct PseudoAlphabet {
  std::string encoding;
  std::string letters[128];  // for each ASCII letter, the UTF-8 of its stand-in (else empty)
  // Characters whose form in the encoding has 0x5C as its second byte, for the two-byte
  // encodings whose hosts may read it as a backslash (表 and ソ in Shift_JIS, 功 in BIG5);
  // else a filler the encoding holds.
  std::vector<std::string> fillers;
};

// The alphabet for encoding, as libiconv gives its forms.
PseudoAlphabet pseudoAlphabet(const std::string& encoding);

// text made pseudo: in brackets, each Latin letter replaced by an accented or full-width
// form, lengthened by half for texts of up to 10 characters, by 40 % up to 20 and by 30 %
// beyond; printf conversions, .NET placeholders, an accelerator's letter, markup tags and
// backslash escapes as they are, in their order. Where most is not 0, it is padded to
// that many bytes in the encoding, or as near below as a whole character allows.
std::string pseudoText(std::string_view text, const PseudoAlphabet& alphabet, std::size_t most = 0);

}  // namespace i18nres::tool
