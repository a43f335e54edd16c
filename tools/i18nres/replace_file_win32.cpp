// Replacing a file on Windows: a temporary file beside it, _commit, MoveFileExA.
#include <windows.h>

#include <io.h>
#include <stdio.h>

#include "replace_file_platform.hpp"

namespace i18nres::tool::files {

namespace {

// Keeps the final separator: "C:\b.txt" gives "C:\", the root, and not "C:", which would mean the
// drive's current folder.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string failure(const char* what) {
  return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::string target(const std::string& path) { return path; }

std::string replaceable(const std::string& path) {
  // A missing path yields INVALID_FILE_ATTRIBUTES, which has the read-only bit set too, so it is
  // ruled out first; otherwise a new file would count as not writable.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return "not writable";
  return {};
}

std::string writeTemporary(const std::string& path, std::string_view bytes,
                           std::string& temporary) {
  char name[MAX_PATH + 1];
  // Given 0 as the number, GetTempFileNameA picks an unused name and creates the empty file, which
  // reserves the name until fopen reopens it.
  if (GetTempFileNameA(directoryOf(path).c_str(), "i18", 0, name) == 0) {
    return failure("cannot create a temporary file beside it");
  }
  temporary = name;
  std::string problem;
  FILE* file = fopen(name, "wb");
  if (file == nullptr) {
    problem = failure("cannot open the temporary file");
  } else {
    // fflush must come before _commit: it hands the C buffer to the system, which can then force
    // it to the disk.
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fflush(file) != 0 ||
        _commit(_fileno(file)) != 0) {
      problem = failure("cannot write the temporary file");
    }
    if (fclose(file) != 0 && problem.empty()) problem = failure("cannot close the temporary file");
  }
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (problem.empty() && attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesA(name, attributes);
  if (!problem.empty()) DeleteFileA(name);
  return problem;
}

std::string moveOver(const std::string& temporary, const std::string& path) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  if (!MoveFileExA(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("cannot move the temporary file over it");
  }
  return {};
}

void removeTemporary(const std::string& temporary) { DeleteFileA(temporary.c_str()); }

}  // namespace i18nres::tool::files
