// What replacing a file needs of the operating system: one implementation per platform.
#pragma once

#include <string>
#include <string_view>

namespace i18nres::tool::files {

// The file that writing to path writes: path itself, or the file a symbolic link at path
// leads to, so that the link stays a link.
std::string target(const std::string& path);

// Why the file at path may not be replaced, or an empty string: one that the user may not
// write, or one with more names (hard links) than the one that would be replaced.
std::string replaceable(const std::string& path);

// Writes bytes to a new temporary file beside path, flushed to the disk and with path's
// permissions and, where the user may give them, its owner and group (or the usual ones
// for a new file), and names it in temporary. Returns why
// it could not, or an empty string.
std::string writeTemporary(const std::string& path, std::string_view bytes, std::string& temporary);

// Renames temporary over path in one step; returns why it could not, or an empty string.
std::string moveOver(const std::string& temporary, const std::string& path);

// Removes a temporary file that is not needed after all.
void removeTemporary(const std::string& temporary);

}  // namespace i18nres::tool::files
