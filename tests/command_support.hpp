// Running the i18nres command as a user does, for the tests of its commands.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support.hpp"

namespace i18nres::test {

struct Outcome {
  int status;
  std::string out;
};

// Runs a shell command line (quoted by the caller) and takes its standard output.
inline Outcome runCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  Outcome result{-1, ""};
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.out.append(buffer, got);
  }
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs a shell command line and takes all it writes, standard error too.
inline Outcome shell(const std::string& command) { return runCommand(command + " 2>&1"); }

// Runs i18nres with arguments (quoted by the caller) and takes its standard output.
inline Outcome cli(const std::string& arguments) {
  return runCommand(std::string(I18NRES_CLI) + " " + arguments + " 2>/dev/null");
}

// The same, with its standard error too.
inline Outcome cliWithErrors(const std::string& arguments) {
  return shell(std::string(I18NRES_CLI) + " " + arguments);
}

// A directory of the examples that ship with the library.
inline std::string examples(const std::string& name) {
  return std::string(I18NRES_EXAMPLES) + "/" + name;
}

// A small directory with a fallback, a translation with a CR and one it lacks.
inline void writeResources(const TempDir& dir) {
  dir.write("lang_.properties", "#ok=OK\n#title=Save as\n#quote=Say \"hi\"\\n\n");
  dir.write("lang_zh_CN.properties", "# comment\n#ok=确定\n#title=另存为\r\n  #x=1\n#ok=dup\n");
}

}  // namespace i18nres::test
