// Replacing a file on Windows: a temporary file beside it, _commit, MoveFileExA.
#include <windows.h>

#include <io.h>
#include <stdio.h>

#include <string>

#include "replace_file.hpp"

namespace i18nres::checker {

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The whole file at path; false when it exists but cannot be read.
bool readNow(const std::string& path, std::string& bytes, bool& exists) {
  bytes.clear();
  exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!exists) return true;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
  const bool ok = ferror(file) == 0;
  fclose(file);
  return ok;
}

std::string failure(const char* what) {
  return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::string replaceFile(const std::string& path, std::string_view original,
                        std::string_view replacement) {
  std::string now;
  bool exists = false;
  if (!readNow(path, now, exists)) return failure("cannot read it again");
  if (now != original || (!exists && !original.empty())) {
    return "it changed on disk since it was read; not overwritten";
  }
  char temporary[MAX_PATH + 1];
  if (GetTempFileNameA(directoryOf(path).c_str(), "i18", 0, temporary) == 0) {
    return failure("cannot create a temporary file beside it");
  }
  std::string problem;
  FILE* file = fopen(temporary, "wb");
  if (file == nullptr) {
    problem = failure("cannot open the temporary file");
  } else {
    if (fwrite(replacement.data(), 1, replacement.size(), file) != replacement.size() ||
        fflush(file) != 0 || _commit(_fileno(file)) != 0) {
      problem = failure("cannot write the temporary file");
    }
    if (fclose(file) != 0 && problem.empty()) problem = failure("cannot close the temporary file");
  }
  if (problem.empty() && exists) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(temporary, attributes);
  }
  if (problem.empty() && (!readNow(path, now, exists) || now != original)) {
    problem = "it changed on disk since it was read; not overwritten";
  }
  if (problem.empty() &&
      !MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    problem = failure("cannot move the temporary file over it");
  }
  if (!problem.empty()) DeleteFileA(temporary);
  return problem;
}

}  // namespace i18nres::checker
