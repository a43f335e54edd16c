// Paths as the tools take them: narrow strings in the form the library takes, bytes on
// POSIX and the ANSI code page on Windows, so that every name means what it means to a host.
#pragma once

#include <filesystem>
#include <string>

namespace i18nres::tool {

// path as the standard library's file functions name it.
std::filesystem::path nativePath(const std::string& path);

// The last component of path: what follows its last separator.
std::string fileNameOf(const std::string& path);

// directory joined with name by the platform's separator.
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace i18nres::tool
