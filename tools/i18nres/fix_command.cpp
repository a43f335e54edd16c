#include "commands.hpp"
#include "fix.hpp"
#include "replace_file.hpp"

namespace i18nres::tool {

int runFix(const FixOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const std::vector<FileFix> fixes = planFixes(placeDirectory(options.directory));
  int status = kExitDone;
  for (const FileFix& fix : fixes) {
    if (!options.dryRun) {
      if (const std::string problem = replaceFile(fix.path, fix.original, fix.fixed);
          !problem.empty()) {
        err << "i18nres: " << fix.path << ": not fixed: " << problem << '\n';
        status = kExitCannotRun;
        continue;
      }
    }
    for (const auto& [line, what] : fix.changes) {
      out << fix.path << ':' << line << ": fixed: " << what << '\n';
    }
    if (options.dryRun) status = kExitFound;
  }
  return status;
}

}  // namespace i18nres::tool
