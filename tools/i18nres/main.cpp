// i18nres: checks resource directories the way the library loads them. This file is the
// command table: a row per command, and a short function per command that gives it its
// arguments and says how it runs.
#include <CLI/CLI.hpp>

#include <functional>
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

// What runs a command once its options are parsed; it returns the exit status.
using Run = std::function<int()>;

// A row of the table that main turns into a subcommand. define is called for every row at the
// start, whichever command the user names, so it may only register options; the work belongs in
// the Run it returns.
struct Command {
  const char* name;
  const char* help;
  // Adds the command's arguments and options, bound to options of its own.
  Run (*define)(CLI::App& command);
};

// Runs a command's function with its options on the standard streams, UTF-8 shown as
// characters on a Windows console.
template <typename Options>
Run onStandardStreams(const Options& options,
                      int (*run)(const Options&, std::ostream&, std::ostream&)) {
  // options is held by reference and read when the command runs, long after the define function
  // has returned. The object passed in must therefore outlive that function, which is why each
  // define function keeps its own in a static.
  return [&options, run] {
    showUtf8OnConsoles(false);
    return run(options, std::cout, std::cerr);
  };
}

// CLI11 fills positional arguments in the order they were added, so each define function calls
// this before it adds another positional; otherwise DIR would no longer be the first argument.
// directory is bound by reference and filled during the parse.
void addDirectory(CLI::App& command, std::string& directory) {
  command.add_option("DIR", directory, "resource directory")->required();
}

void addFollowLinks(CLI::App& command, bool& followLinks) {
  command.add_flag("--follow-links", followLinks,
                   "write through a language file that is a symbolic link out of DIR");
}

// more only extends the help text, for commands where the encoding has a further effect; it
// changes nothing in how the option is parsed.
void addEncoding(CLI::App& command, std::string& encoding, const std::string& more = "") {
  command.add_option("--encoding", encoding,
                     "the encoding a host set with setI18nResEncoding (default: the one DIR's "
                     "i18nres.ini names in a line 'encoding = NAME', else GB2312)" +
                         more);
}

Run defineCheck(CLI::App& command) {
  // Static because CLI11 keeps references to these variables and writes to them in app.parse,
  // after this function has returned. The same holds for the options of the other define
  // functions.
  static CheckOptions options;
  static std::string format = "text";
  static bool json = false;
  addDirectory(command, options.directory);
  // Another value than these two fails the parse, so it ends in main's ParseError branch and
  // runCheck is not called.
  command.add_option("--format", format, "output format")->check(CLI::IsMember({"text", "json"}));
  command.add_flag("--werror", options.werror, "count warnings as errors");
  addEncoding(command, options.encoding);
  command.add_flag("--all", options.all,
                   "show every finding, not the first 20 of each kind in each file");
  command.add_flag("--json", json, "the same as --format=json");
  return [] {
    // Joined here and not in defineCheck's body, because format and json have their values only
    // after the parse. Either one is enough: --format=text with --json still gives JSON.
    options.json = format == "json" || json;
    return onStandardStreams(options, runCheck)();
  };
}

Run defineGet(CLI::App& command) {
  static GetOptions options;
  addDirectory(command, options.directory);
  command.add_option("LANG", options.language, "language; \"\" for the fallback language")
      ->required();
  command.add_option("KEY", options.key, "key")->required();
  command.add_flag("--utf8", options.utf8, "show the text in UTF-8, for a terminal");
  addEncoding(command, options.encoding);
  // Does not go through onStandardStreams, since the mode of the output depends on --utf8, which
  // is known only once the options are parsed. The mode has to be set before runGet writes its
  // first byte.
  return [] {
#ifdef _WIN32
    // The host's bytes exactly: no LF becomes CR LF on the way out.
    if (!options.utf8) _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Without --utf8 the host's bytes go out as they are, even to a console: one in code
    // page 936 shows GB2312 as it is.
    showUtf8OnConsoles(!options.utf8);
    // Descriptor 1 is standard output. runGet is told of a terminal because control characters are
    // escaped there, while a pipe or a file gets the exact bytes.
    options.terminal = isTerminal(1);
    return runGet(options, std::cout, std::cerr);
  };
}

Run defineList(CLI::App& command) {
  static ListOptions options;
  addDirectory(command, options.directory);
  // Not required: without LANG the language stays unset, and runList then lists the languages
  // instead of keys.
  command.add_option("LANG", options.language, "language whose keys to list");
  return onStandardStreams(options, runList);
}

Run defineFix(CLI::App& command) {
  static FixOptions options;
  addDirectory(command, options.directory);
  command.add_flag("--dry-run", options.dryRun, "print what would be fixed, change nothing");
  command.add_flag("--verbose", options.verbose, "a line for each change, not for each kind");
  addFollowLinks(command, options.followLinks);
  addEncoding(command, options.encoding, "; lookalikes are written for GB2312 only");
  return onStandardStreams(options, runFix);
}

Run defineExport(CLI::App& command) {
  static ExportOptions options;
  addDirectory(command, options.directory);
  command.add_option("OUTDIR", options.outDirectory, "where the PO files go")->required();
  command.add_option("--source", options.sourceLanguage,
                     "the language whose texts are the msgids (default: the fallback)");
  command.add_flag("--force", options.force,
                   "overwrite PO files that were changed since export wrote them");
  command.add_flag("--untranslated", options.untranslated,
                   "write in each PO file only the messages its language lacks");
  return onStandardStreams(options, runExport);
}

Run definePseudo(CLI::App& command) {
  static PseudoOptions options;
  addDirectory(command, options.directory);
  command.add_option("--language", options.language,
                     "the pseudo-language's name (default: qps_ploc, as Windows names it)");
  command.add_option("--source", options.sourceLanguage,
                     "the language it is made from (default: the fallback)");
  addEncoding(command, options.encoding, "; every pseudo text converts to it");
  return onStandardStreams(options, runPseudo);
}

Run defineStats(CLI::App& command) {
  static StatsOptions options;
  addDirectory(command, options.directory);
  command.add_option("--source", options.sourceLanguage,
                     "the language whose texts are the source (default: the fallback)");
  command.add_flag("--all", options.all,
                   "name every source text translated more than one way, not the first 20");
  return onStandardStreams(options, runStats);
}

Run defineImport(CLI::App& command) {
  static ImportOptions options;
  addDirectory(command, options.directory);
  // Comes after DIR, so in "import res a.po b.po" res is the directory and the rest are PO files.
  command.add_option("PO", options.poFiles, "PO files")->required();
  command.add_flag("--verbose", options.verbose, "say which entry each translation went to");
  command.add_flag("--all", options.all,
                   "say every warning, not the first 20 of a kind in each PO file");
  // Has to name the language the PO files were exported from: a msgid that is not this language's
  // text now counts as stale, and is taken only with --accept-stale.
  command.add_option("--source", options.sourceLanguage,
                     "the language whose texts are the msgids (default: the fallback)");
  command.add_flag("--accept-stale", options.acceptStale,
                   "take translations whose msgid is no longer the source text");
  command.add_flag("--dry-run", options.dryRun, "print what would be written, change nothing");
  addFollowLinks(command, options.followLinks);
  addEncoding(command, options.encoding, "; a text taken in that does not convert is named");
  return onStandardStreams(options, runImport);
}

// A new command needs a row here and a define function, and main needs no change. The exit
// statuses in the help texts are written by hand, so they must be kept in step with what the run
// functions return.
const Command kCommands[] = {
    {"check",
     "Report every line that the library would drop or hand out unconverted. "
     "Exit status: 0 clean, 1 errors found, 2 cannot run.",
     defineCheck},
    {"get",
     "Print exactly the bytes a host would receive for KEY in LANG (fallback applied); to a "
     "terminal, with their control characters escaped. "
     "Exit status 1 when the host would get a null text.",
     defineGet},
    {"list", "List the languages with their entry counts, or the keys of one language.",
     defineList},
    {"fix",
     "Rewrite the language files to remove the mistakes that have one right answer: a "
     "byte-order mark that hides the first entry, the CR at the end of a text, and "
     "characters that GB2312 has a lookalike for. Exit status: 0 done (with --dry-run: "
     "nothing to fix), 1 with --dry-run: something to fix, 2 cannot run or write.",
     defineFix},
    {"export",
     "Write each language as OUTDIR/lang_<language>.po, and OUTDIR/template.pot, for "
     "gettext's tools: msgctxt is the key, msgid the source language's text.",
     defineExport},
    {"import",
     "Take the translations of PO files back into the language files; the language comes "
     "from each PO file's name (lang_zh_CN.po is zh_CN; zh_CN.po when its header says "
     "Language: zh_CN). Exit status: 0 all taken, 1 a translation "
     "with a text was skipped (fuzzy, plural, duplicate, invalid; obsolete ones are left out as "
     "meant), 2 cannot run or "
     "write.",
     defineImport},
    {"pseudo",
     "Write a pseudo-language (lang_qps_ploc.properties) from the source language, as "
     "Windows' pseudo-locales do: each text in brackets, lengthened, its letters accented, "
     "with characters whose second byte is 0x5C in two-byte encodings, and the longest text "
     "at 511 bytes; placeholders as they are.",
     definePseudo},
    {"stats",
     "Count each language's words, in its source texts and in its own, "
     "and name the source texts it translates more than one way.",
     defineStats},
};

}  // namespace

// Sets up the subcommands, parses, and returns the status of the one that ran. Commands run inside
// app.parse, through their callbacks, so an exception from a command passes the inner catch,
// unless it is a ParseError, and ends in the outer one as a message and kExitCannotRun.
int main(int argc, char** argv) {
  try {
    CLI::App app{
        "i18nres: checks lang_*.properties resource directories exactly as the "
        "i18nres library loads them, and shows what a host would receive."};
    app.set_version_flag("--version", std::string("i18nres ") + I18NRES_VERSION_STRING);
    // Without a command the parse fails, so a bare "i18nres" ends as a usage error and not as a
    // success that did nothing.
    app.require_subcommand(1);
    // A directory such as /srv/res is an argument, not a Windows-style /option.
    app.allow_windows_style_options(false);
    // Starts as a failure, so that only a command that has run to its end can report anything
    // better.
    int status = kExitCannotRun;
    for (const Command& row : kCommands) {
      CLI::App* command = app.add_subcommand(row.name, row.help);
      // row.define runs now, in the capture, and so registers the command's options before the
      // parse; run() is called only if the user chose this command. status is captured by
      // reference and outlives the callback, since both are used within this function.
      command->callback([&status, run = row.define(*command)] { status = run(); });
    }
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
      // exit prints the help, the version or the error and returns CLI11's own code. --help and
      // --version also arrive as a ParseError, with code 0, and so count as done; every other
      // code, such as that for a missing DIR, becomes kExitCannotRun, which keeps CLI11's numbers
      // out of the documented statuses.
      const int shown = app.exit(error);
      return shown == 0 ? kExitDone : kExitCannotRun;
    }
    return status;
  } catch (const std::exception& error) {
    std::cerr << "i18nres: " << error.what() << '\n';
    return kExitCannotRun;
  }
}
