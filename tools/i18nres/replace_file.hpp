// Rewriting a language file so that a failure at any point leaves the original as it was.
#pragma once

#include <string>
#include <string_view>

namespace i18nres::tool {

// Replaces the file at path, whose bytes were read as original, with replacement: writes
// a temporary file in the same directory, flushes it to the disk, gives it the original's
// permissions, and renames it over the original, but only if the original still holds
// exactly original. A path that does not exist yet, with an empty original, is created.
// A symbolic link stays a link: the file it leads to is replaced. A file keeps its owner
// and group where the user may give them; one the user may not write, or one that has
// other names (hard links), is left as it is.
// Returns why it could not, or an empty string once it is done.
std::string replaceFile(const std::string& path, std::string_view original,
                        std::string_view replacement);

// Why replaceFile would leave path as it is, as far as can be told before it writes (the
// file or its folder not writable, hard links); an empty string when it would go ahead. A
// dry run says this, so that it tells what the real run does.
std::string whyNotReplaceable(const std::string& path);

}  // namespace i18nres::tool
