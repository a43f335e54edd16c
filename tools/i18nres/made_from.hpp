// What each translation was made from: for each language, the source text of each key as
// it was when import took that key's translation in. export marks a translation fuzzy whose
// source text has changed since. The record of a language is a file of the language files'
// own form, one "#key=source text" line a key in key order, in DIR/i18nres-sources/, which
// the library never reads and which goes with the directory into version control. A key
// without a record, or a directory without any, is taken as made from the text it has now.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "resources.hpp"

namespace i18nres::tool {

// The folder of the records, in the resource directory.
inline constexpr std::string_view kMadeFromFolder = "i18nres-sources";

// The record of language's translations: DIR/i18nres-sources/lang_<language>.properties.
std::string madeFromPath(const std::string& directory, const std::string& language);

// The record at path as it is (its bytes empty where it is missing); nothing where it
// exists but cannot be read.
std::optional<PlacedFile> readMadeFrom(const std::string& path, const std::string& language);

// The record's bytes: record's keys and source texts, with changes made (a text for each key
// taken in), in key order after a comment that says what the file is.
std::string madeFromBytes(const PlacedFile& record,
                          const std::map<std::string, std::string>& changes);

}  // namespace i18nres::tool
