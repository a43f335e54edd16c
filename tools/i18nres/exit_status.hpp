// The exit statuses of every i18nres command.
#pragma once

namespace i18nres::tool {

enum ExitStatus : int {
  kExitDone = 0,       // done; nothing found
  kExitFound = 1,      // done, and found what the command looks for: errors, a null text,
                       // something to fix
  kExitCannotRun = 2,  // a directory or file could not be read or written, or bad usage
};

}  // namespace i18nres::tool
