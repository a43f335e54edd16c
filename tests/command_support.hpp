// Running a command line as a user does, for the tests of the i18nres command.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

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

}  // namespace i18nres::test
