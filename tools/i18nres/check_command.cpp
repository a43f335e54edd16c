#include "checker.hpp"
#include "commands.hpp"
#include "report.hpp"

namespace i18nres::tool {

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const std::optional<std::string> encoding = chosenEncoding(options.encoding, err);
  if (!encoding) return kExitCannotRun;
  const Report report = inspectDirectory(options.directory, *encoding);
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
