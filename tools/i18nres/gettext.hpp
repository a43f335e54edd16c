// The language files as gettext PO files, and back: what export writes and what import
// changes, worked out without touching a file.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "po.hpp"
#include "resources.hpp"

namespace i18nres::tool {

// One language as a PO file.
struct PoOutput {
  std::string language;
  std::string bytes;
  std::size_t translated = 0;         // messages with the language's text
  std::size_t fuzzy = 0;              // of them, those whose source text changed since
  std::size_t obsolete = 0;           // obsolete messages: keys the source language lacks
  std::vector<std::string> warnings;  // its texts that PO cannot say, one line each
};

struct ExportPlan {
  std::vector<PoOutput> files;        // one per language, in load order
  std::string templateBytes;          // template.pot
  std::size_t keys = 0;               // messages in each file
  std::vector<std::string> warnings;  // keys that PO cannot say, one line each
  std::size_t crTexts = 0;            // texts that end in a CR, which fix would remove
  // Keys that languages have and the source language lacks: obsolete in each PO file, and
  // not in the template.
  std::vector<std::string> obsolete;
};

// The msgid that export writes for key: source's text without the CRs of CR LF line ends;
// nothing where source lacks the key or PO cannot say its text (the msgid is then the key).
std::optional<std::string> sourceMsgid(const PlacedFile* source, std::string_view key);

// Whether bytes are a PO file as export wrote it: its first line holds the digest of the
// rest, which any edit changes. Export does not overwrite a PO file that is not.
bool writtenByExport(std::string_view bytes);

// Every language of placed as a PO file, each with a digest line first, and the template. Each
// message is one key: msgctxt the key, msgid the source language's text (the key itself where it
// has none), msgstr the language's text as its file has it. What PO cannot hold is left out, with a
// warning. sourceFile is the source language's file, or null. A translation whose record
// (madeFrom, by language: what it was made from) holds another source text than the one it
// has now is fuzzy, with the old one as its previous msgid ("#|").
ExportPlan planExport(const PlacedDirectory& placed, const PlacedFile* sourceFile,
                      const std::string& sourceLanguage, const std::string& project,
                      bool untranslatedOnly = false,
                      const std::map<std::string, PlacedFile>& madeFrom = {});

// The language a PO file is for: L for lang_<L>.po, by the rule the library applies to
// lang_<L>.properties, or L for <L>.po (gettext's own naming) whose header's Language names
// the same language. Nothing, and why in why, when the name gives none or the name and the
// header disagree. The header's "und" (undetermined), which export writes for the fallback,
// is its empty name.
std::optional<std::string> poLanguage(const std::string& fileName, const PoFile& po,
                                      std::string& why,
                                      const std::vector<std::string_view>& loaded = {});

// Whether a PO file's name and its header name one language, by the library's choice of a
// language (chooseLanguage): where either, were it the only language loaded, serves a user
// who asks for the other ("zh-TW" and "zh_TW", "fr" and "fr_FR", "ko_KR" and "ko"), or
// both choose the same one of the loaded languages. "zh" (written in Hans) and "zh_TW" do
// not.
bool nameOneLanguage(std::string_view a, std::string_view b,
                     const std::vector<std::string_view>& loaded);

// What became of a PO file's messages: taken, or skipped by reason. Only messages with a
// text count as skipped; an empty msgstr is no translation.
struct ImportCounts {
  std::size_t updated = 0;    // an entry's text replaced
  std::size_t added = 0;      // a new entry appended
  std::size_t unchanged = 0;  // the entry has that text already
  std::size_t fuzzy = 0;
  std::size_t plural = 0;
  std::size_t obsolete = 0;
  std::size_t noContext = 0;  // a message without msgctxt is not one of the keys
  std::size_t duplicate = 0;  // a later message for a key taken already
  std::size_t invalid = 0;    // a key or text that no language file can hold
  std::size_t emptied = 0;    // a msgstr emptied where the file has a text, which stays
  std::size_t stale = 0;      // its msgid is not the source text it would be made from now
  // Translations with a text left out; an obsolete message is left out as meant: its key
  // is not the program's, and export writes one so.
  std::size_t skipped() const { return fuzzy + plural + noContext + duplicate + invalid + stale; }
};

struct ImportPlan {
  ImportCounts counts;
  std::string original;            // the file as it was read (empty for a new one)
  std::string updated;             // the file with the translations taken in
  std::vector<std::string> notes;  // what was taken, one line each
  // What was left out, and the translations refused as malformed, one line each in the PO
  // file's order, each with its kind: import shows a few of each kind.
  struct Said {
    const char* kind;
    std::string line;
  };
  std::vector<Said> said;
  struct Taken {
    std::size_t line;  // in the language file as updated
    std::string key;
    std::string text;
  };
  std::vector<Taken> taken;  // each text that was taken in
  // What each translation taken in (or confirmed, unchanged) was made from: its msgid, by
  // key, for the language's record.
  std::map<std::string, std::string> madeFrom;
  bool changes() const { return updated != original; }
};

// What taking po's translations into file (null for a language without one; path names
// it either way) changes: a key's first entry gets the msgstr as its text, and a key the
// file lacks is appended. Empty, fuzzy and obsolete messages change nothing, nor does any
// other byte. A message whose key or text is not well-formed UTF-8 is refused, and one whose
// msgid is not the source text of its key (stale: the source changed since export) skipped.
// What import compares a message with: the source language's file (null for none), whose
// texts a message's msgid must be unless acceptStale says otherwise, and the record of what
// the language's translations were made from (null for none).
struct ImportSource {
  const PlacedFile* source = nullptr;
  const PlacedFile* madeFrom = nullptr;
  bool acceptStale = false;
};
ImportPlan planImport(const PoFile& po, const std::string& poPath, const PlacedFile* file,
                      const std::string& path, const ImportSource& against = {});

}  // namespace i18nres::tool
