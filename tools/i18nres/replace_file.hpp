// Rewriting a language file so that a failure at any point leaves the original as it was.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// Why writing path would write outside directory, or an empty string: path, or a folder on
// the way to it, is a symbolic link that leads out of it (as a cloned repository may carry).
// The file it leads to is named.
std::string leadsOutside(const std::string& directory, const std::string& path);

// leadsOutside for each of paths, said on err as "i18nres: PATH: ..." with the option
// that lets it through; whether none leads outside. fix and import write nothing when one
// does.
bool staysInside(const std::string& directory, const std::vector<std::string>& paths,
                 std::ostream& err);

}  // namespace i18nres::tool
