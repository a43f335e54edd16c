#include "commands.hpp"

#include <filesystem>
#include <system_error>

#include "checker.hpp"
#include "convert.hpp"
#include "paths.hpp"
#include "read_file.hpp"
#include "shown.hpp"

namespace i18nres::tool {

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
  if (!canReadDirectory(directory, err)) return std::nullopt;
  const std::optional<std::string> chosen = chosenEncoding(directory, encoding, err);
  if (!chosen) return std::nullopt;
  Report report = inspectDirectory(directory, *chosen);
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
  if (readFile(directory + "/" + kSettingsFile, bytes, kSettingsLimit) != ReadOutcome::Read)
    return settings;
  if (bytes.size() > kSettingsLimit) {
    settings.problem = "it is longer than " + std::to_string(kSettingsLimit / 1024) + " KiB";
    return settings;
  }
  std::string& found = settings.encoding;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    const auto trim = [](std::string_view s) {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
      return s;
    };
    line = trim(line);
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || line[0] == '#' || equals == std::string_view::npos)
      continue;
    if (trim(line.substr(0, equals)) == "encoding")
      found = std::string(trim(line.substr(equals + 1)));
  }
  // The C library would read such a name only up to its NUL.
  if (found.find('\0') != std::string::npos) {
    settings.problem = "its encoding " + shown(found) + " holds a NUL byte";
    found.clear();
  }
  return settings;
}

std::optional<std::string> chosenEncoding(const std::string& directory, const std::string& name,
                                          std::ostream& err) {
  std::string wanted = name;
  std::string from;
  if (wanted.empty()) {
    const Settings settings = readSettings(directory);
    const std::string file = shown(directory + "/" + kSettingsFile);
    if (!settings.problem.empty()) {
      err << "i18nres: cannot take " << file << ": " << settings.problem << '\n';
      return std::nullopt;
    }
    wanted = settings.encoding;
    from = " (named by " + file + ")";
  }
  if (wanted.empty()) wanted = kDefaultEncoding;
  std::optional<std::string> chosen;
  if (wanted.find('\0') == std::string::npos) chosen = resolveEncoding(wanted);
  if (!chosen) {
    err << "i18nres: cannot convert UTF-8 to " << named(wanted) << from
        << ": libiconv does not know it, or there is no ANSI code page here\n";
  }
  return chosen;
}

}  // namespace i18nres::tool
