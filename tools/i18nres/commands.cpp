#include "commands.hpp"

#include <filesystem>
#include <system_error>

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

}  // namespace i18nres::tool
