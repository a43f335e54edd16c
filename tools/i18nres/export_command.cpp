#include <filesystem>
#include <map>

#include "commands.hpp"
#include "gettext.hpp"
#include "made_from.hpp"
#include "paths.hpp"
#include "read_file.hpp"
#include "replace_file.hpp"
#include "resources.hpp"
#include "shown.hpp"

namespace i18nres::tool {

namespace {

// Writes bytes to path as fix and import write their files: through a temporary file
// renamed over it, so that a link stays a link to the file it names (a dangling one is
// replaced by the file), a file with other names (hard links) is refused, and a failure
// leaves what was there. existing is what path holds now (empty for none).
bool writeWhole(const std::string& path, std::string_view existing, const std::string& bytes,
                std::ostream& err) {
  const std::string problem = replaceFile(path, existing, bytes);
  if (problem.empty()) return true;
  err << "i18nres: cannot write " << path << ": " << problem << '\n';
  return false;
}

// What path holds now, or empty when it holds nothing yet; false, said on err, when it is
// something that cannot be read or is no regular file.
bool readExisting(const std::string& path, std::string& existing, std::ostream& err) {
  existing.clear();
  switch (readFile(path, existing)) {
    case ReadOutcome::Read:
    case ReadOutcome::Missing:
      return true;
    case ReadOutcome::NotRegular:
      err << "i18nres: cannot write " << path << ": not a regular file\n";
      return false;
    case ReadOutcome::CannotRead:
      err << "i18nres: cannot write " << path << ": cannot read it\n";
      return false;
  }
  return false;
}

}  // namespace

int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  if (!soundSettings(options.directory, err)) return kExitCannotRun;
  const PlacedDirectory placed = placeDirectory(options.directory);
  const std::string source = options.sourceLanguage.value_or("");
  const PlacedFile* sourceFile = nullptr;
  if (!findSource(placed, options.sourceLanguage, options.directory, false, sourceFile, err))
    return kExitCannotRun;
  // What each language's translations were made from, where import has kept it.
  std::map<std::string, PlacedFile> madeFrom;
  for (const PlacedFile& file : placed.files) {
    const std::string path = madeFromPath(options.directory, file.language);
    if (std::optional<PlacedFile> record = readMadeFrom(path, file.language)) {
      if (!record->entries.empty()) madeFrom.emplace(file.language, std::move(*record));
    } else {
      err << "i18nres: " << shown(path) << " cannot be read; nothing is exported\n";
      return kExitCannotRun;
    }
  }
  const std::string name = fileNameOf(options.directory);
  const ExportPlan plan =
      planExport(placed, sourceFile, source, name.empty() ? options.directory : name,
                 options.untranslated, madeFrom);
  for (const std::string& warning : plan.warnings) err << warning << '\n';
  if (!plan.obsolete.empty()) {
    std::string keys;
    for (std::size_t i = 0; i < plan.obsolete.size() && i < 10; ++i)
      keys += (i == 0 ? "" : ", ") + shown(plan.obsolete[i]);
    if (plan.obsolete.size() > 10)
      keys += " and " + std::to_string(plan.obsolete.size() - 10) + " more";
    err << "i18nres: warning: " << plural(plan.obsolete.size(), "key") << " of other languages "
        << (plan.obsolete.size() == 1 ? "is" : "are") << " not in the source language, so the "
        << "template leaves " << (plan.obsolete.size() == 1 ? "it" : "them")
        << " out and the PO files mark " << (plan.obsolete.size() == 1 ? "it" : "them")
        << " obsolete: " << keys << '\n';
  }
  if (plan.crTexts > 0) {
    err << "i18nres: warning: " << plan.crTexts << (plan.crTexts == 1 ? " text" : " texts")
        << " of " << options.directory << (plan.crTexts == 1 ? " ends" : " end")
        << " in a CR (CR LF line ends), which the PO files then carry; run i18nres fix "
           "first\n";
  }

  std::error_code ignored;  // a directory that cannot be made shows as a file not written
  std::filesystem::create_directories(nativePath(options.outDirectory), ignored);
  int status = kExitDone;
  for (const PoOutput& po : plan.files) {
    for (const std::string& warning : po.warnings) err << warning << '\n';
    const std::string target = joinPath(options.outDirectory, "lang_" + po.language + ".po");
    // A translator's edits that are not imported yet are not overwritten.
    std::string existing;
    if (!readExisting(target, existing, err)) {
      status = kExitCannotRun;
      continue;
    }
    const bool edited = !existing.empty() && existing != po.bytes && !writtenByExport(existing);
    if (!options.force && edited) {
      err << "i18nres: " << target
          << ": changed since export wrote it; import it first, or export with --force to "
             "overwrite it; not overwritten\n";
      status = kExitCannotRun;
      continue;
    }
    if (existing != po.bytes && !writeWhole(target, existing, po.bytes, err)) {
      status = kExitCannotRun;
      continue;
    }
    // --force said to, but the edits it overwrote are named: they are not in the files.
    if (edited) {
      err << "i18nres: warning: " << target
          << ": overwritten, with the edits made since export wrote it\n";
    }
    out << target << ": " << po.translated << " of " << plan.keys << " texts";
    if (po.fuzzy > 0)
      out << ", " << po.fuzzy << " fuzzy (made from a source text that has changed since)";
    if (po.obsolete > 0) out << ", " << po.obsolete << " obsolete";
    out << '\n';
  }
  const std::string templatePath = joinPath(options.outDirectory, "template.pot");
  std::string existing;
  if (!readExisting(templatePath, existing, err) ||
      (existing != plan.templateBytes &&
       !writeWhole(templatePath, existing, plan.templateBytes, err))) {
    return kExitCannotRun;
  }
  out << templatePath << ": " << plan.keys << " keys\n";
  return status;
}

}  // namespace i18nres::tool
