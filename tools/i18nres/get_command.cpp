/*
 * Prints the text a host would get for one key and language, as the bytes it would receive or,
 * with the utf8 option, converted for reading.
 */
#include "checker.hpp"
#include "commands.hpp"
#include "encoding_forms.hpp"
#include "shown.hpp"

namespace i18nres::tool {

int runGet(const GetOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<Report> inspected =
      inspectForCommand(options.directory, options.encoding, err);
  if (!inspected) return kExitCannotRun;
  const Report& report = *inspected;
  const Language* answering = report.catalogue.answering(options.language);
  const auto text = answering ? asOptional(answering->second.textOf(options.key)) : std::nullopt;
  if (!text) {
    err << "i18nres: the host would get a null text for " << named(options.key) << " in "
        << named(options.language) << '\n';
    return kExitFound;
  }
  if (!options.utf8) {
    if (options.terminal) {
      out << shownBytes(*text) << '\n';
    } else {
      // Outside a terminal the bytes go out exactly, with no line end added, so the output can be
      // compared or piped.
      out.write(text->data(), static_cast<std::streamsize>(text->size()));
    }
    return kExitDone;
  }
  // A text handed out as read is UTF-8 already, or bytes that are neither.
  std::optional<std::string> inUtf8;
  // Looked up by the language that answered, which need not be the one asked for.
  if (report.handedOutAsRead.count({answering->first, options.key}) == 0)
    inUtf8 = convertAll("UTF-8", report.encoding.c_str(), *text);
  // If the conversion gives nothing, the text's own bytes are printed.
  const std::string utf8 = inUtf8.value_or(std::string(*text));
  out << (options.terminal ? shown(utf8) : utf8) << '\n';
  return kExitDone;
}

}  // namespace i18nres::tool
