/*
 * Swaps a file's content through a temporary file, and tells whether a path leaves a directory. A
 * replacement resolves links, checks that the target may be replaced, compares it with what the
 * caller read, writes the temporary file, compares again and renames. Each step returns its
 * problem as text, and an empty string lets the next one run. The directory check is separate:
 * replaceFile does not call it, so callers run it first.
 */
#include "replace_file.hpp"

#include <filesystem>
#include <system_error>

#include "paths.hpp"
#include "read_file.hpp"
#include "replace_file_platform.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// Why path may not be replaced now, or an empty string: it must still hold original.
std::string changedSince(const std::string& path, std::string_view original) {
  std::string now;
  switch (readFile(path, now)) {
    case ReadOutcome::NotRegular:
      return "not a regular file";
    case ReadOutcome::CannotRead:
      return "cannot read it again";
    case ReadOutcome::Missing:
      // An empty original matches a missing file as well as an empty one.
      if (!original.empty()) return "it changed on disk since it was read; not overwritten";
      return {};
    case ReadOutcome::Read:
      break;
  }
  if (now != original) return "it changed on disk since it was read; not overwritten";
  return {};
}

}  // namespace

std::string whyNotReplaceable(const std::string& named) {
  return files::replaceable(files::target(named));
}

std::string replaceFile(const std::string& named, std::string_view original,
                        std::string_view replacement) {
  // Later steps use the resolved path, so the temporary file lies beside the real file and the
  // rename does not replace the link.
  const std::string path = files::target(named);
  if (std::string problem = files::replaceable(path); !problem.empty()) return problem;
  if (std::string problem = changedSince(path, original); !problem.empty()) return problem;
  std::string temporary;
  std::string problem = files::writeTemporary(path, replacement, temporary);
  if (!problem.empty()) return problem;
  // Once more, as late as can be: someone may have saved the file meanwhile.
  problem = changedSince(path, original);
  if (problem.empty()) problem = files::moveOver(temporary, path);
  // Reached when the file changed meanwhile or the rename failed; either way the temporary file is
  // left over.
  if (!problem.empty()) files::removeTemporary(temporary);
  return problem;
}

std::string leadsOutside(const std::string& directory, const std::string& path) {
  std::error_code error;
  const std::filesystem::path inside =
      std::filesystem::weakly_canonical(nativePath(directory), error);
  if (error) return {};
  const std::filesystem::path written = std::filesystem::weakly_canonical(nativePath(path), error);
  if (error) return {};
  auto folder = inside.begin();
  auto part = written.begin();
  // Compares whole components, not characters: for the folder /a/po, /a/po/x uses up every folder
  // component and is inside, while /a/po2/x stops at po against po2.
  for (; folder != inside.end() && part != written.end(); ++folder, ++part) {
    if (*folder != *part) break;
  }
  // The last component of a canonical folder may be an empty one, for its trailing slash.
  if (folder == inside.end() || (std::next(folder) == inside.end() && folder->empty())) return {};
  return "a symbolic link to " + shown(written.u8string()) + ", outside " + shown(directory);
}

bool staysInside(const std::string& directory, const std::vector<std::string>& paths,
                 std::ostream& err) {
  // The loop goes on after a failure, so that one run names every offending path.
  bool inside = true;
  for (const std::string& path : paths) {
    if (const std::string problem = leadsOutside(directory, path); !problem.empty()) {
      err << "i18nres: " << shown(path) << ": " << problem
          << "; nothing is written (--follow-links writes there)\n";
      inside = false;
    }
  }
  return inside;
}

}  // namespace i18nres::tool
