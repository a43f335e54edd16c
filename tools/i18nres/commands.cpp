#include "commands.hpp"

#include <filesystem>
#include <system_error>

#include "checker.hpp"
#include "convert.hpp"
#include "paths.hpp"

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
  err << "i18nres: cannot read directory '" << directory << "': " << problem << '\n';
  return false;
}

std::optional<Report> inspectForCommand(const std::string& directory, const std::string& encoding,
                                        std::ostream& err) {
  if (!canReadDirectory(directory, err)) return std::nullopt;
  const std::optional<std::string> chosen = chosenEncoding(encoding, err);
  if (!chosen) return std::nullopt;
  return inspectDirectory(directory, *chosen);
}

std::optional<std::string> chosenEncoding(const std::string& name, std::ostream& err) {
  std::optional<std::string> chosen = resolveEncoding(name);
  if (!chosen) {
    err << "i18nres: cannot convert UTF-8 to '" << name
        << "': libiconv does not know it, or there is no ANSI code page here\n";
  }
  return chosen;
}

}  // namespace i18nres::tool
