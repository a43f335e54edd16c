// The i18nres commands, one file each: every command is a function of its options that
// writes to out and err and returns an ExitStatus. main.cpp maps the command line to them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "exit_status.hpp"
#include "length_limit.hpp"

namespace i18nres::tool {

// Says on err why directory cannot be read and returns false, or returns true.
bool canReadDirectory(const std::string& directory, std::ostream& err);

struct Report;

// The directory read as a host that chose encoding would read it, for check, get and
// list; nothing, said on err, when the directory or the encoding cannot be had.
std::optional<Report> inspectForCommand(const std::string& directory, const std::string& encoding,
                                        std::ostream& err);

// The encoding a command was asked for, as libiconv names it ("ANSI" resolved): name where
// it is given (--encoding), else the one the directory's i18nres.ini names (a line
// "encoding = NAME", which the library never reads: it tells the tools what the host sets),
// else GB2312, the library's default. Nothing, said on err, when libiconv cannot convert
// UTF-8 to it.
std::optional<std::string> chosenEncoding(const std::string& directory, const std::string& name,
                                          std::ostream& err);

// The file of a resource directory that names its host's encoding, which the tools read
// no more of than kSettingsLimit.
constexpr const char* kSettingsFile = "i18nres.ini";
constexpr std::size_t kSettingsLimit = std::size_t{64} * 1024;

// What a directory's i18nres.ini says: the encoding it names ("" when the file or its line
// is missing), or, where the file cannot be taken, why and on which line (0 for the whole).
// It is read strictly, so that a host's encoding is never lost to a slip: a byte-order
// mark is skipped, and the key's letter case ignored, but any other key, a line that is
// no "key = value", a second "encoding", an empty value or text after it is refused.
// "max-length = 40" caps a text's length in characters ("40 bytes": in bytes of the host's
// encoding), and "max-length.button. = 20" that of the texts whose keys start "button.".
struct Settings {
  std::string encoding;
  std::vector<LengthLimit> lengthLimits;  // in the file's order, each prefix once
  std::size_t line = 0;
  std::string problem;
};
Settings readSettings(const std::string& directory);

// The encoding a host of the directory chooses, as settings and --encoding (name) give it,
// or nothing, said on err, when libiconv does not know it.
std::optional<std::string> chosenEncoding(const Settings& settings, const std::string& directory,
                                          const std::string& name, std::ostream& err);

// The directory's i18nres.ini, or nothing, said on err, when it cannot be taken. Every
// command that reads a directory asks.
std::optional<Settings> soundSettings(const std::string& directory, std::ostream& err);

struct CheckOptions {
  std::string directory;
  std::string encoding;  // the one a host chose with setI18nResEncoding; "" for i18nres.ini's
  bool json = false;     // the JSON report instead of lines in GNU form
  bool werror = false;   // warnings count as errors
  bool all = false;      // every finding, not the first few of each kind in each file
};
// Reports every line that the library would drop or hand out unconverted.
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

struct GetOptions {
  std::string directory;
  std::string encoding;  // the one a host chose with setI18nResEncoding; "" for i18nres.ini's
  std::string language;
  std::string key;
  bool utf8 = false;      // shown in UTF-8 rather than as the host's bytes
  bool terminal = false;  // out is a terminal: control characters are shown escaped
};
// Writes exactly the bytes a host would receive for key in language; to a terminal, with
// its control characters escaped, as check shows them, and a line end.
int runGet(const GetOptions& options, std::ostream& out, std::ostream& err);

struct ListOptions {
  std::string directory;
  std::optional<std::string> language;  // list its keys rather than the languages
};
// Lists the languages with their entry counts, or the keys of one language.
int runList(const ListOptions& options, std::ostream& out, std::ostream& err);

struct FixOptions {
  std::string directory;
  std::string encoding;  // the one a host chose with setI18nResEncoding; "" for i18nres.ini's
  bool dryRun = false;
  bool verbose = false;      // a line for each change rather than for each kind in a file
  bool followLinks = false;  // write through symbolic links that lead out of the directory
};
// Rewrites the language files to remove the mistakes that have one right answer.
int runFix(const FixOptions& options, std::ostream& out, std::ostream& err);

struct ExportOptions {
  std::string directory;
  std::string outDirectory;
  std::optional<std::string> sourceLanguage;  // whose texts are the msgids; the fallback's
  bool force = false;                         // overwrite PO files changed since export wrote them
  bool untranslated = false;                  // each PO file with only what is left to do
};
// Writes OUTDIR/lang_<language>.po for each language, and OUTDIR/template.pot.
int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err);

struct ImportOptions {
  std::string directory;
  std::vector<std::string> poFiles;
  std::string encoding;      // the one a host chose with setI18nResEncoding; "" for i18nres.ini's
  bool verbose = false;      // a line for each entry taken, besides each PO file's summary
  bool all = false;          // every warning, not the first 20 of a kind in a PO file
  bool acceptStale = false;  // take translations whose msgid is not the source text
  std::optional<std::string> sourceLanguage;  // whose texts are the msgids; the fallback's
  bool dryRun = false;                        // say what would be written, write nothing
  bool followLinks = false;  // write through symbolic links that lead out of the directory
};
// Takes each PO file's translations into the language file its name gives.
int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err);

struct PseudoOptions {
  std::string directory;
  std::string language = "qps_ploc";          // the pseudo-language's name
  std::string encoding;                       // the host's; "" for i18nres.ini's
  std::optional<std::string> sourceLanguage;  // whose texts it is made from; the fallback's
};
// Writes lang_<language>.properties: each source text made pseudo (see pseudo.hpp).
int runPseudo(const PseudoOptions& options, std::ostream& out, std::ostream& err);

struct StatsOptions {
  std::string directory;
  std::optional<std::string> sourceLanguage;  // whose texts are the source; the fallback's
  bool all = false;                           // every inconsistent source text, not 20 each
};
// Counts each language's words, and names the source texts it translates more than one way.
int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err);

// The words of text: runs of characters between blanks and punctuation, each Han or kana
// character alone, Hangul by its spaces, markup tags none (docs/translators.md).
std::size_t wordsIn(std::string_view text);

}  // namespace i18nres::tool
