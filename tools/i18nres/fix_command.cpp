/*
 * Plans every fix in memory first, then writes the files one by one, or with a dry run only tells
 * what would change. A file that fails does not stop those after it; the exit status remembers the
 * failure.
 */
#include <filesystem>
#include <set>

#include "commands.hpp"
#include "fix.hpp"
#include "paths.hpp"
#include "replace_file.hpp"

namespace i18nres::tool {

int runFix(const FixOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const std::optional<std::string> encoding =
      chosenEncoding(options.directory, options.encoding, err);
  if (!encoding) return kExitCannotRun;
  const std::vector<FileFix> fixes = planFixes(placeDirectory(options.directory, *encoding));
  if (!options.followLinks) {
    std::vector<std::string> written;
    for (const FileFix& fix : fixes) {
      if (!fix.changes.empty()) written.push_back(fix.path);
    }
    // Checked for all the files to be written before the first write, so a refusal leaves every
    // file as it was.
    if (!staysInside(options.directory, written, err)) return kExitCannotRun;
  }
  int status = kExitDone;
  std::set<std::filesystem::path> done;  // each file once, whatever links name it
  for (const FileFix& fix : fixes) {
    for (const auto& [line, what] : fix.kept)
      out << fix.path << ':' << line << ": " << what << '\n';
    if (fix.changes.empty()) continue;
    std::error_code ignored;
    // A link and its target resolve to one path, so the second name is skipped rather than fixed
    // again.
    if (!done.insert(std::filesystem::weakly_canonical(nativePath(fix.path), ignored)).second)
      continue;
    if (options.dryRun) {
      if (const std::string problem = whyNotReplaceable(fix.path); !problem.empty()) {
        err << "i18nres: " << fix.path << ": would not be fixed: " << problem << '\n';
        status = kExitCannotRun;
        continue;
      }
    } else {
      if (const std::string problem = replaceFile(fix.path, fix.original, fix.fixed);
          !problem.empty()) {
        err << "i18nres: " << fix.path << ": not fixed: " << problem << '\n';
        status = kExitCannotRun;
        continue;
      }
    }
    for (const std::string& line : describeFix(fix, options.verbose)) out << line << '\n';
    // A failure outranks a finding: kExitFound is set only over kExitDone, and a later failure
    // replaces it.
    if (options.dryRun && status == kExitDone) status = kExitFound;
  }
  return status;
}

}  // namespace i18nres::tool
