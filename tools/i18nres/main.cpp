// i18nres: checks resource directories the way the library loads them. This file is the
// command table: each command's options, and the function that runs it.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "commands.hpp"
#include "console.hpp"
#include "i18nres/version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

namespace {

using namespace i18nres::tool;

// Where the chosen command's exit status goes.
int status = kExitCannotRun;

// Runs command with its options once they are parsed, writing to the standard streams.
template <typename Options>
void runs(CLI::App* command, const Options& options,
          int (*run)(const Options&, std::ostream&, std::ostream&)) {
  command->callback([&options, run] {
    showUtf8OnConsoles(false);
    status = run(options, std::cout, std::cerr);
  });
}

CheckOptions check;
GetOptions get;
ListOptions list;
FixOptions fix;
ExportOptions exportPo;
ImportOptions importPo;
std::string format = "text";
bool jsonFlag = false;

void addCommands(CLI::App& app) {
  CLI::App* command =
      app.add_subcommand("check",
                         "Report every line that the library would drop or hand out unconverted. "
                         "Exit status: 0 clean, 1 errors found, 2 cannot run.");
  command->add_option("DIR", check.directory, "resource directory")->required();
  command->add_option("--format", format, "output format")->check(CLI::IsMember({"text", "json"}));
  command->add_flag("--werror", check.werror, "count warnings as errors");
  command->add_option("--encoding", check.encoding,
                      "the encoding a host set with setI18nResEncoding (default GB2312)");
  command->add_flag("--all", check.all,
                    "show every finding, not the first 20 of each kind in each file");
  command->add_flag("--json", jsonFlag, "the same as --format=json");
  command->callback([] {
    check.json = format == "json" || jsonFlag;
    showUtf8OnConsoles(false);
    status = runCheck(check, std::cout, std::cerr);
  });

  command = app.add_subcommand(
      "get",
      "Print exactly the bytes a host would receive for KEY in LANG (fallback applied). "
      "Exit status 1 when the host would get a null text.");
  command->add_option("DIR", get.directory, "resource directory")->required();
  command->add_option("LANG", get.language, "language; \"\" for the fallback language")->required();
  command->add_option("KEY", get.key, "key")->required();
  command->add_flag("--utf8", get.utf8, "show the text in UTF-8, for a terminal");
  command->add_option("--encoding", get.encoding,
                      "the encoding a host set with setI18nResEncoding (default GB2312)");
  command->callback([] {
#ifdef _WIN32
    // The host's bytes exactly: no LF becomes CR LF on the way out.
    if (!get.utf8) _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Without --utf8 the host's bytes go out as they are, even to a console: one in code
    // page 936 shows GB2312 as it is.
    showUtf8OnConsoles(!get.utf8);
    status = runGet(get, std::cout, std::cerr);
  });

  command = app.add_subcommand(
      "list", "List the languages with their entry counts, or the keys of one language.");
  command->add_option("DIR", list.directory, "resource directory")->required();
  command->add_option("LANG", list.language, "language whose keys to list");
  runs(command, list, runList);

  command = app.add_subcommand(
      "fix",
      "Rewrite the language files to remove the mistakes that have one right answer: a "
      "byte-order mark that hides the first entry, the CR at the end of a text, and "
      "characters that GB2312 has a lookalike for. Exit status: 0 done (with --dry-run: "
      "nothing to fix), 1 with --dry-run: something to fix, 2 cannot run or write.");
  command->add_option("DIR", fix.directory, "resource directory")->required();
  command->add_flag("--dry-run", fix.dryRun, "print what would be fixed, change nothing");
  command->add_flag("--verbose", fix.verbose, "a line for each change, not for each kind");
  command->add_option("--encoding", fix.encoding,
                      "the encoding a host set with setI18nResEncoding (default GB2312); "
                      "lookalikes are written for GB2312 only");
  runs(command, fix, runFix);

  command = app.add_subcommand(
      "export",
      "Write each language as OUTDIR/lang_<language>.po, and OUTDIR/template.pot, for "
      "gettext's tools: msgctxt is the key, msgid the source language's text.");
  command->add_option("DIR", exportPo.directory, "resource directory")->required();
  command->add_option("OUTDIR", exportPo.outDirectory, "where the PO files go")->required();
  command->add_option("--source", exportPo.sourceLanguage,
                      "the language whose texts are the msgids (default: the fallback)");
  command->add_flag("--force", exportPo.force,
                    "overwrite PO files that were changed since export wrote them");
  runs(command, exportPo, runExport);

  command = app.add_subcommand(
      "import",
      "Take the translations of PO files back into the language files; the language comes "
      "from each PO file's name (lang_zh_CN.po is zh_CN; zh_CN.po when its header says "
      "Language: zh_CN). Exit status: 0 all taken, 1 a translation "
      "with a text was skipped (fuzzy, plural, obsolete, duplicate, invalid), 2 cannot run or "
      "write.");
  command->add_option("DIR", importPo.directory, "resource directory")->required();
  command->add_option("PO", importPo.poFiles, "PO files")->required();
  command->add_flag("--verbose", importPo.verbose, "say which entry each translation went to");
  runs(command, importPo, runImport);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    CLI::App app{
        "i18nres: checks lang_*.properties resource directories exactly as the "
        "i18nres library loads them, and shows what a host would receive."};
    app.set_version_flag("--version", std::string("i18nres ") + I18NRES_VERSION_STRING);
    app.require_subcommand(1);
    // A directory such as /srv/res is an argument, not a Windows-style /option.
    app.allow_windows_style_options(false);
    addCommands(app);
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
      const int shown = app.exit(error);
      return shown == 0 ? kExitDone : kExitCannotRun;
    }
    return status;
  } catch (const std::exception& error) {
    std::cerr << "i18nres: " << error.what() << '\n';
    return kExitCannotRun;
  }
}
