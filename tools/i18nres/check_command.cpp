/*
 * Runs the check command: it settles the directory, settings and encoding first, and stops with
 * kExitCannotRun if one of them fails. The inspection then feeds a JSON or text report, and its
 * counts decide the exit status.
 */
#include "checker.hpp"
#include "commands.hpp"
#include "report.hpp"
#include "shown.hpp"

namespace i18nres::tool {

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const std::optional<Settings> settings = soundSettings(options.directory, err);
  if (!settings) return kExitCannotRun;
  const std::optional<std::string> encoding =
      chosenEncoding(*settings, options.directory, options.encoding, err);
  if (!encoding) return kExitCannotRun;
  const std::vector<LengthLimit>& limits = settings->lengthLimits;
  // Each report writes the findings as they are made, and keeps none.
  std::optional<Report> report;
  if (options.json) {
    JsonReport json(out, options.directory);
    report.emplace(inspectDirectory(options.directory, *encoding, json, limits));
    // Findings may already be written when a change is noticed, so JSON gets a different ending,
    // while text just goes without its summary.
    if (report->changedWhileRead.empty()) {
      json.finish(*report);
    } else {
      json.finishChanged(report->changedWhileRead);
    }
  } else {
    TextReport text(out, *encoding, options.all);
    report.emplace(inspectDirectory(options.directory, *encoding, text, limits));
    if (report->changedWhileRead.empty()) text.finish(*report);
  }
  // This comes before the counts are looked at, so a changed file outweighs any errors found.
  if (!report->changedWhileRead.empty()) {
    err << "i18nres: " << shown(report->changedWhileRead)
        << " changed while check read it; no summary is given: check again\n";
    return kExitCannotRun;
  }
  // With no errors and two warnings, the result is kExitDone, or kExitFound under werror.
  const bool failed = report->count(Severity::Error) > 0 ||
                      (options.werror && report->count(Severity::Warning) > 0);
  return failed ? kExitFound : kExitDone;
}

}  // namespace i18nres::tool
