#include "commands.hpp"
#include "gettext.hpp"
#include "paths.hpp"
#include "platform/platform.hpp"
#include "po.hpp"
#include "read_file.hpp"
#include "reader.hpp"
#include "replace_file.hpp"
#include "resources.hpp"

namespace i18nres::tool {

namespace {

// Takes one PO file into the directory; returns the exit status.
int importOne(const std::string& directory, const std::string& poPath, std::ostream& out,
              std::ostream& err) {
  std::string poBytes;
  switch (readFile(poPath, poBytes)) {
    case ReadOutcome::Read:
      break;
    case ReadOutcome::NotRegular:
      err << "i18nres: " << poPath << ": not a regular file\n";
      return kExitCannotRun;
    case ReadOutcome::Missing:
    case ReadOutcome::CannotRead:
      err << "i18nres: cannot read " << poPath << '\n';
      return kExitCannotRun;
  }
  PoFile po;
  try {
    po = readPo(poBytes);
  } catch (const PoError& error) {
    err << "i18nres: " << poPath << ":" << error.line << ": error: " << error.what() << '\n';
    return kExitCannotRun;
  }
  std::string why;
  const std::optional<std::string> language = poLanguage(fileNameOf(poPath), po, why);
  if (!language) {
    err << "i18nres: " << poPath << ": " << why << "; nothing is imported from it\n";
    return kExitCannotRun;
  }
  const std::string charset = po.charset();
  if (!charset.empty() && charset != "UTF-8" && charset != "utf-8") {
    err << "i18nres: " << poPath << " is in " << charset << "; only UTF-8 PO files are taken\n";
    return kExitCannotRun;
  }

  const PlacedDirectory placed = placeDirectory(directory);
  const PlacedFile* file = placed.fileOf(*language);
  const std::string path =
      file != nullptr ? file->path : joinPath(directory, "lang_" + *language + ".properties");
  // The loader leaves out a FIFO or a device; import neither opens nor replaces it.
  if (file == nullptr && platform::pathKind(path) == platform::PathKind::Other) {
    err << "i18nres: " << path << ": not a regular file; nothing is imported into it\n";
    return kExitCannotRun;
  }
  // A file for the language that the loader could not read is not replaced by a new one.
  for (const std::string& unreadable : placed.unreadable) {
    if (file == nullptr && languageFromFileName(fileNameOf(unreadable)) == *language) {
      err << "i18nres: " << unreadable << " cannot be read; nothing is imported into it\n";
      return kExitCannotRun;
    }
  }

  const ImportPlan plan = planImport(po, poPath, file, path);
  for (const std::string& warning : plan.warnings) err << warning << '\n';
  for (const std::string& error : plan.errors) err << error << '\n';
  const int status = plan.errors.empty() ? kExitDone : kExitFound;
  if (!plan.changes()) return status;
  if (const std::string problem = replaceFile(path, plan.original, plan.updated);
      !problem.empty()) {
    err << "i18nres: " << path << ": " << problem << '\n';
    return kExitCannotRun;
  }
  if (file == nullptr) out << path << ": created\n";
  for (const std::string& note : plan.notes) out << note << '\n';
  return status;
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  if (!canReadDirectory(options.directory, err)) return kExitCannotRun;
  int status = kExitDone;
  for (const std::string& po : options.poFiles) {
    const int one = importOne(options.directory, po, out, err);
    if (one == kExitCannotRun || (one == kExitFound && status == kExitDone)) status = one;
  }
  return status;
}

}  // namespace i18nres::tool
