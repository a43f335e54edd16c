// i18nres: checks resource directories the way the library loads them.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "checker.hpp"
#include "fix.hpp"
#include "gb2312.hpp"
#include "gettext.hpp"
#include "i18nres/version.h"
#include "paths.hpp"
#include "replace_file.hpp"
#include "report.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace i18nres;

constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kCannotRun = 2;

// Says why directory cannot be checked, or nothing when it can.
std::string directoryProblem(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path native = tool::nativePath(directory);
  if (!std::filesystem::is_directory(native, error)) {
    return error ? error.message() : "no such directory";
  }
  std::filesystem::directory_iterator listing(native, error);
  return error ? error.message() : std::string();
}

int check(const std::string& directory, bool json, bool werror) {
  const tool::Report report = tool::inspectDirectory(directory);
  if (json) {
    tool::writeJson(report, directory, std::cout);
  } else {
    tool::writeText(report, std::cout);
  }
  const bool failed = report.count(tool::Severity::Error) > 0 ||
                      (werror && report.count(tool::Severity::Warning) > 0);
  return failed ? kFound : kClean;
}

int get(const std::string& directory, const std::string& language, const std::string& key,
        bool utf8) {
  const tool::Report report = tool::inspectDirectory(directory);
  const Catalogue::Language* answering = report.catalogue.answering(language);
  const auto text = answering ? found(answering->second.textOf(key)) : std::nullopt;
  if (!text) {
    std::cerr << "i18nres: the host would get a null text for '" << key << "' in '" << language
              << "'\n";
    return kFound;
  }
  if (!utf8) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(text->data(), 1, text->size(), stdout);
    return kClean;
  }
  // A text handed out as read is UTF-8 already, or bytes that are neither.
  std::optional<std::string> shown;
  if (report.handedOutAsRead.count({answering->first, key}) == 0)
    shown = tool::gb2312ToUtf8(*text);
  std::cout << shown.value_or(std::string(*text)) << '\n';
  return kClean;
}

int list(const std::string& directory, const std::optional<std::string>& language) {
  const tool::Report report = tool::inspectDirectory(directory);
  if (!language) {
    for (const auto& [name, table] : report.catalogue.languages()) {
      std::cout << (name.empty() ? "\"\" (fallback)" : name) << '\t' << table.size() << '\n';
    }
    return kClean;
  }
  const LanguageTable* table = report.catalogue.findLanguage(*language);
  if (table == nullptr) {
    std::cerr << "i18nres: language '" << *language << "' is not loaded from " << directory << '\n';
    return kFound;
  }
  for (std::string_view key : table->keys()) std::cout << key << '\n';
  return kClean;
}

int fix(const std::string& directory, bool dryRun) {
  const std::vector<tool::FileFix> fixes =
      tool::planFixes(tool::placeDirectory(directory));
  int status = kClean;
  for (const tool::FileFix& fix : fixes) {
    if (!dryRun) {
      if (const std::string problem = tool::replaceFile(fix.path, fix.original, fix.fixed);
          !problem.empty()) {
        std::cerr << "i18nres: " << fix.path << ": not fixed: " << problem << '\n';
        status = kCannotRun;
        continue;
      }
    }
    for (const auto& [line, what] : fix.changes) {
      std::cout << fix.path << ':' << line << ": fixed: " << what << '\n';
    }
    if (dryRun) status = kFound;
  }
  return status;
}

}  // namespace

// Parses the command line and runs one command.
static int run(int argc, char** argv) {
  CLI::App app{
      "i18nres: checks lang_*.properties resource directories exactly as the "
      "i18nres library loads them, and shows what a host would receive."};
  app.set_version_flag("--version", std::string("i18nres ") + I18NRES_VERSION_STRING);
  app.require_subcommand(1);
  // A directory such as /srv/res is an argument, not a Windows-style /option.
  app.allow_windows_style_options(false);

  std::string directory, language, key;
  std::optional<std::string> listLanguage;
  bool werror = false, utf8 = false;

  CLI::App* checkCommand =
      app.add_subcommand("check",
                         "Report every line that the library would drop or hand out unconverted. "
                         "Exit status: 0 clean, 1 errors found, 2 cannot run.");
  checkCommand->add_option("DIR", directory, "resource directory")->required();
  std::string format = "text";
  checkCommand->add_option("--format", format, "output format")
      ->check(CLI::IsMember({"text", "json"}));
  checkCommand->add_flag("--werror", werror, "count warnings as errors");

  CLI::App* getCommand = app.add_subcommand(
      "get",
      "Print exactly the bytes a host would receive for KEY in LANG (fallback applied). "
      "Exit status 1 when the host would get a null text.");
  getCommand->add_option("DIR", directory, "resource directory")->required();
  getCommand->add_option("LANG", language, "language; \"\" for the fallback language")->required();
  getCommand->add_option("KEY", key, "key")->required();
  getCommand->add_flag("--utf8", utf8, "show the text in UTF-8, for a terminal");

  CLI::App* listCommand = app.add_subcommand(
      "list", "List the languages with their entry counts, or the keys of one language.");
  listCommand->add_option("DIR", directory, "resource directory")->required();
  listCommand->add_option("LANG", listLanguage, "language whose keys to list");

  bool dryRun = false;
  CLI::App* fixCommand = app.add_subcommand(
      "fix",
      "Rewrite the language files to remove the mistakes that have one right answer: a "
      "byte-order mark that hides the first entry, the CR at the end of a text, and "
      "characters that GB2312 has a lookalike for. Exit status: 0 done (with --dry-run: "
      "nothing to fix), 1 with --dry-run: something to fix, 2 cannot run or write.");
  fixCommand->add_option("DIR", directory, "resource directory")->required();
  fixCommand->add_flag("--dry-run", dryRun, "print what would be fixed, change nothing");

  std::string outDirectory;
  std::optional<std::string> sourceLanguage;
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      "Write each language as OUTDIR/lang_<language>.po, and OUTDIR/template.pot, for "
      "gettext's tools: msgctxt is the key, msgid the source language's text.");
  exportCommand->add_option("DIR", directory, "resource directory")->required();
  exportCommand->add_option("OUTDIR", outDirectory, "where the PO files go")->required();
  exportCommand->add_option("--source", sourceLanguage,
                            "the language whose texts are the msgids (default: the fallback)");

  std::vector<std::string> poFiles;
  CLI::App* importCommand = app.add_subcommand(
      "import",
      "Take the translations of PO files back into the language files; the language comes "
      "from each PO file's name (lang_zh_CN.po is zh_CN).");
  importCommand->add_option("DIR", directory, "resource directory")->required();
  importCommand->add_option("PO", poFiles, "PO files")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kCannotRun;
  }

  const std::string problem = directoryProblem(directory);
  if (!problem.empty()) {
    std::cerr << "i18nres: cannot read directory '" << directory << "': " << problem << '\n';
    return kCannotRun;
  }
  try {
    if (app.got_subcommand(checkCommand)) return check(directory, format == "json", werror);
    if (app.got_subcommand(getCommand)) return get(directory, language, key, utf8);
    if (app.got_subcommand(fixCommand)) return fix(directory, dryRun);
    if (app.got_subcommand(exportCommand)) {
      return tool::exportPo(directory, outDirectory, sourceLanguage, std::cout, std::cerr);
    }
    if (app.got_subcommand(importCommand)) {
      return tool::importPo(directory, poFiles, std::cout, std::cerr);
    }
    return list(directory, listLanguage);
  } catch (const std::exception& error) {
    std::cerr << "i18nres: " << error.what() << '\n';
    return kCannotRun;
  }
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "i18nres: " << error.what() << '\n';
    return kCannotRun;
  }
}
