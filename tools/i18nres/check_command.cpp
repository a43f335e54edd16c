#include "checker.hpp"
#include "commands.hpp"
#include "report.hpp"

namespace i18nres::tool {

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<Report> inspected =
      inspectForCommand(options.directory, options.encoding, err);
  if (!inspected) return kExitCannotRun;
  const Report& report = *inspected;
  if (options.json) {
    writeJson(report, options.directory, out);
  } else {
    writeText(report, out, options.all);
  }
  const bool failed =
      report.count(Severity::Error) > 0 || (options.werror && report.count(Severity::Warning) > 0);
  return failed ? kExitFound : kExitDone;
}

}  // namespace i18nres::tool
