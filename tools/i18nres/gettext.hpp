// i18nres export and import: the language files as gettext PO files, and back.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace i18nres::tool {

// Writes OUTDIR/lang_<language>.po for each language of directory as the library loads it
// (lang_.po for the fallback) and OUTDIR/template.pot. Each message is one key: msgctxt
// the key, msgid the source language's text (the key itself where it has none), msgstr
// the language's text as its file has it. What PO cannot hold is left out and reported on
// err. Returns the exit status.
int exportPo(const std::string& directory, const std::string& outDirectory,
             const std::optional<std::string>& sourceLanguage, std::ostream& out,
             std::ostream& err);

// Takes each PO file's translations into the language file of the language its name
// gives: a key's first entry gets the msgstr as its text, a key the file lacks is
// appended, and a language without a file gets one. Empty, fuzzy and obsolete messages
// change nothing, nor does any other byte. Returns the exit status.
int importPo(const std::string& directory, const std::vector<std::string>& poFiles,
             std::ostream& out, std::ostream& err);

}  // namespace i18nres::tool
