// The PO files of gettext: what export writes and import reads.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace i18nres::tool {

// One message of a PO file.
struct PoMessage {
  std::size_t line = 0;  // where it starts
  bool hasContext = false;
  std::string context;  // msgctxt: the i18nres key
  std::string id;       // msgid
  std::string text;     // msgstr (msgstr[0] of a plural message)
  bool fuzzy = false;
  bool obsolete = false;  // a "#~" message
  bool plural = false;
};

// The charset that text names after "charset=" (a header's Content-Type, read or as bytes),
// or empty.
std::string charsetNamedIn(std::string_view text);

// The charset that the Content-Type field of a PO file's header entry names, read from the
// file's bytes before they are decoded, or empty. The header entry is the first message,
// where its msgid is "" and it has no msgctxt; comments and other messages are not read.
// Its msgstr is read as it stands, escapes and all: in every charset a PO file may use,
// "Content-Type:", "charset=" and the charset's name are ASCII.
std::string headerCharset(std::string_view bytes);

struct PoFile {
  std::vector<PoMessage> messages;  // the header (msgid "" without msgctxt) included
  // The charset its header's Content-Type field names, or empty.
  std::string charset() const;
  // The value of a field of its header ("Language", say), or nothing when it has none.
  std::optional<std::string> headerField(std::string_view name) const;
};

// What is not PO, and the line where it is.
struct PoError : std::runtime_error {
  PoError(std::size_t where, const std::string& what) : std::runtime_error(what), line(where) {}
  std::size_t line;
};

// Whether a byte starts a two-byte character, in a charset whose second bytes may be 0x5C:
// such a byte is part of its character, not a backslash. Null for every other charset.
using PoLeadBytes = bool (*)(unsigned char);

// The lead bytes of charset (BIG5, GBK, CP936, GB18030, Shift_JIS, CP932, JOHAB and their
// aliases), or null where a backslash byte is always a backslash.
PoLeadBytes leadBytesOf(std::string_view charset);

// Reads the messages of a PO file, its syntax on its bytes, in a charset of these lead
// bytes: the strings come out in the file's charset. Throws PoError on what GNU gettext
// does not take as PO.
PoFile readPo(std::string_view bytes, PoLeadBytes lead = nullptr);

// A string as PO writes it, quotes included: backslash, quote and control characters
// escaped, everything else as it is.
std::string poString(std::string_view bytes);

}  // namespace i18nres::tool
