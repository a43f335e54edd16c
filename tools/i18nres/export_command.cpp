#include <filesystem>
#include <fstream>

#include "commands.hpp"
#include "gettext.hpp"
#include "paths.hpp"
#include "read_file.hpp"
#include "resources.hpp"

namespace i18nres::tool {

namespace {

bool writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream file(nativePath(path), std::ios::binary | std::ios::trunc);
  file << bytes;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  const PlacedDirectory placed = placeDirectory(options.directory);
  const std::string source = options.sourceLanguage.value_or("");
  const PlacedFile* sourceFile = placed.fileOf(source);
  if (options.sourceLanguage && sourceFile == nullptr) {
    err << "i18nres: the source language '" << source << "' is not loaded from "
        << options.directory << '\n';
    return kExitCannotRun;
  }
  const std::string name = fileNameOf(options.directory);
  const ExportPlan plan =
      planExport(placed, sourceFile, source, name.empty() ? options.directory : name);
  for (const std::string& warning : plan.warnings) err << warning << '\n';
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
    if (!options.force && readFile(target, existing) == ReadOutcome::Read && existing != po.bytes &&
        !writtenByExport(existing)) {
      err << "i18nres: " << target
          << ": changed since export wrote it; import it first, or export with --force to "
             "overwrite it; not overwritten\n";
      status = kExitCannotRun;
      continue;
    }
    if (!writeWhole(target, po.bytes)) {
      err << "i18nres: cannot write " << target << '\n';
      status = kExitCannotRun;
      continue;
    }
    out << target << ": " << po.translated << " of " << plan.keys << " texts\n";
  }
  const std::string templatePath = joinPath(options.outDirectory, "template.pot");
  if (!writeWhole(templatePath, plan.templateBytes)) {
    err << "i18nres: cannot write " << templatePath << '\n';
    return kExitCannotRun;
  }
  out << templatePath << ": " << plan.keys << " keys\n";
  return status;
}

}  // namespace i18nres::tool
