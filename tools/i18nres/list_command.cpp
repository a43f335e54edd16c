/*
 * Prints either a line for each loaded language, its name and entry count with a tab between, or
 * the keys of one language, a line each. Its error message goes to err, which keeps out to the
 * listing alone.
 */
#include "checker.hpp"
#include "commands.hpp"
#include "shown.hpp"

namespace i18nres::tool {

int runList(const ListOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<Report> inspected = inspectForCommand(options.directory, "", err);
  if (!inspected) return kExitCannotRun;
  const Report& report = *inspected;
  if (!options.language) {
    for (const auto& [name, table] : report.catalogue.languages()) {
      out << (name.empty() ? "\"\" (fallback)" : shown(name)) << '\t' << table.size() << '\n';
    }
    return kExitDone;
  }
  const LanguageTable* table = report.catalogue.findLanguage(*options.language);
  if (table == nullptr) {
    err << "i18nres: language " << named(*options.language) << " is not loaded from "
        << shown(options.directory) << '\n';
    // A language that is not loaded has another status than a directory that cannot be inspected.
    return kExitFound;
  }
  for (std::string_view key : table->keys()) out << shown(key) << '\n';
  return kExitDone;
}

}  // namespace i18nres::tool
