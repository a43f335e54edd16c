/*
 * Holds what the commands share before they do their own work: checking that a directory can be
 * read, parsing its settings file, choosing the encoding and running an inspection. Settings are
 * parsed into a value that carries its own problem and line, and a wrapper prints that problem and
 * turns it into an empty result. The encoding choice builds on the wrapper, and the inspection on
 * the choice, so a failure at any step has been told on err by the time the caller sees nothing
 * returned.
 */
#include "commands.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ascii.hpp"
#include "checker.hpp"
#include "convert.hpp"
#include "paths.hpp"
#include "read_file.hpp"
#include "shown.hpp"
#include "utf8.hpp"

namespace i18nres::tool {

// Opens a listing as well as asking for the type, because a directory can exist and still refuse
// to be listed. The error_code overloads report failures here instead of throwing.
bool canReadDirectory(const std::string& directory, std::ostream& err) {
  std::error_code error;
  const std::filesystem::path native = nativePath(directory);
  std::string problem;
  if (!std::filesystem::is_directory(native, error)) {
    problem = error ? error.message() : "no such directory";
  } else if (std::filesystem::directory_iterator listing(native, error); error) {
    problem = error.message();
  }
  if (problem.empty()) return true;
  err << "i18nres: cannot read directory " << named(directory) << ": " << problem << '\n';
  return false;
}

std::optional<Report> inspectForCommand(const std::string& directory, const std::string& encoding,
                                        std::ostream& err) {
  // The directory is tested first, so that a bad path is reported as such before its settings are
  // looked for.
  if (!canReadDirectory(directory, err)) return std::nullopt;
  const std::optional<std::string> chosen = chosenEncoding(directory, encoding, err);
  if (!chosen) return std::nullopt;
  Report report = inspectDirectory(directory, *chosen);
  // The findings come from the second reading and the catalogue from the first, so a report whose
  // readings differ would mix two states and is dropped.
  if (!report.changedWhileRead.empty()) {
    err << "i18nres: " << shown(report.changedWhileRead)
        << " changed while it was read; run the command again\n";
    return std::nullopt;
  }
  return report;
}

Settings readSettings(const std::string& directory) {
  std::string bytes;
  Settings settings;
  // Any outcome but Read gives empty settings without a problem, which callers treat as a
  // directory that names no encoding and no limits.
  if (readFile(directory + "/" + kSettingsFile, bytes, kSettingsLimit) != ReadOutcome::Read)
    return settings;
  // A file of exactly the limit is still taken. The line stays 0, as the problem concerns the
  // whole file.
  if (bytes.size() > kSettingsLimit) {
    settings.problem = "it is longer than " + std::to_string(kSettingsLimit / 1024) + " KiB";
    return settings;
  }
  // Clears what earlier lines gave, so that a refused file never yields half its settings, and
  // returns a copy for the caller to return at once.
  const auto fail = [&settings](std::size_t line, std::string problem) {
    settings.encoding.clear();
    settings.lengthLimits.clear();
    settings.line = line;
    settings.problem = std::move(problem);
    return settings;
  };
  const auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The CR is trimmed only at the end, which lets files with CR LF line ends through.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
      s.remove_suffix(1);
    return s;
  };
  std::string_view rest = bytes;
  if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    rest.remove_prefix(kByteOrderMark.size());
  bool seen = false;  // an encoding line
  // Blank and comment lines advance the number too, so that it matches what an editor shows.
  for (std::size_t number = 1; !rest.empty(); ++number) {
    // Both minimums serve a last line without a line end: find gives npos, end becomes the
    // remaining length, and the removal stops at the end of the text instead of running past it.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = trim(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The first '=' divides the line, so a value may contain further ones.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return fail(number, "the line " + shown(line) + " is no 'key = value'");
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    constexpr std::string_view kMaxLength = "max-length";
    // The name must end there or go on with a dot, so "max-lengthy" falls through to the unknown
    // keys. A shorter key fails the comparison before its characters are indexed.
    if (equalsIgnoringAsciiCase(key.substr(0, kMaxLength.size()), kMaxLength) &&
        (key.size() == kMaxLength.size() || key[kMaxLength.size()] == '.')) {
      LengthLimit limit;
      // Skips the name and its dot: "max-length.button." gives "button.". The minimum keeps plain
      // "max-length" in range and gives it the empty prefix, which "max-length." gets as well.
      limit.prefix.assign(key.substr(std::min(key.size(), kMaxLength.size() + 1)));
      limit.line = number;
      std::string_view count = value;
      // Something must stand before the unit: "40 bytes" leaves "40", while a bare "bytes" keeps
      // its letters and is refused by the digit test.
      if (count.size() > 5 && equalsIgnoringAsciiCase(count.substr(count.size() - 5), "bytes")) {
        limit.inBytes = true;
        count = trim(count.substr(0, count.size() - 5));
      }
      // Nine digits at most keep the value below 1,000,000,000, so the sum below cannot overflow
      // even a 32-bit size.
      if (count.empty() || count.size() > 9 ||
          count.find_first_not_of("0123456789") != std::string_view::npos || count == "0")
        return fail(number, "'" + std::string(key) +
                                "' takes a number of characters, or of "
                                "bytes ('40 bytes'), not " +
                                shown(value));
      // For "40" the value goes from 0 to 4 and then to 40.
      for (const char digit : count)
        limit.most = limit.most * 10 + static_cast<std::size_t>(digit - '0');
      // The unit plays no part: one prefix cannot have both a limit in characters and one in
      // bytes. Prefixes are compared with their letter case.
      for (const LengthLimit& earlier : settings.lengthLimits) {
        if (earlier.prefix == limit.prefix)
          return fail(number, "a second '" + std::string(key) + "' line");
      }
      settings.lengthLimits.push_back(std::move(limit));
      continue;
    }
    if (!equalsIgnoringAsciiCase(key, "encoding"))
      return fail(number,
                  "unknown key " + named(key) + "; the tools read 'encoding' and 'max-length'");
    if (seen) return fail(number, "a second 'encoding' line");
    if (value.empty()) return fail(number, "'encoding' has no value");
    // The C library would read such a name only up to its NUL.
    if (value.find('\0') != std::string_view::npos)
      return fail(number, "the encoding " + shown(value) + " holds a NUL byte");
    // The value is already trimmed, so a blank inside it means more text follows; "GB2312 ; note"
    // is refused rather than cut.
    if (value.find_first_of(" \t;#") != std::string_view::npos)
      return fail(number, "text after the encoding's name: " + shown(value));
    settings.encoding.assign(value);
    seen = true;
  }
  return settings;
}

// The line number is printed only where there is one, as in "dir/i18nres.ini:3: ...".
std::optional<Settings> soundSettings(const std::string& directory, std::ostream& err) {
  Settings settings = readSettings(directory);
  if (settings.problem.empty()) return settings;
  err << "i18nres: " << shown(directory + "/" + kSettingsFile)
      << (settings.line != 0 ? ":" + std::to_string(settings.line) : std::string()) << ": "
      << settings.problem << "; nothing is done\n";
  return std::nullopt;
}

std::optional<std::string> chosenEncoding(const std::string& directory, const std::string& name,
                                          std::ostream& err) {
  // Even where --encoding overrides it, a file that says something else is refused.
  const std::optional<Settings> settings = soundSettings(directory, err);
  if (!settings) return std::nullopt;
  return chosenEncoding(*settings, directory, name, err);
}

std::optional<std::string> chosenEncoding(const Settings& settings, const std::string& directory,
                                          const std::string& name, std::ostream& err) {
  std::string wanted = name;
  std::string from;
  // A name that was given wins over the settings, and the default comes in only when both are
  // empty. The origin is noted so that a failure can point to the settings file rather than to the
  // command line.
  if (wanted.empty()) {
    wanted = settings.encoding;
    from = " (named by " + shown(directory + "/" + kSettingsFile) + ")";
  }
  if (wanted.empty()) wanted = kDefaultEncoding;
  // The resolved name is returned, not the one asked for, so callers pass on a name that the
  // conversion knows.
  std::optional<std::string> chosen = resolveEncoding(wanted);
  if (!chosen) {
    err << "i18nres: cannot convert UTF-8 to " << named(wanted) << from
        << ": libiconv does not know it, or there is no ANSI code page here\n";
  }
  return chosen;
}

}  // namespace i18nres::tool
