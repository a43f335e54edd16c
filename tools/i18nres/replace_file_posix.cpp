// Replacing a file on POSIX systems: mkstemp, fsync, fchmod, rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "replace_file.hpp"

namespace i18nres::checker {

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// The whole file at path, or nothing when it cannot be read (missing: an empty string).
bool readNow(const std::string& path, std::string& bytes, bool& exists) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  exists = fd >= 0 || errno != ENOENT;
  if (fd < 0) return !exists;
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string replaceFile(const std::string& path, std::string_view original,
                        std::string_view replacement) {
  std::string now;
  bool exists = false;
  if (!readNow(path, now, exists)) return failure("cannot read it again");
  if (now != original || (!exists && !original.empty())) {
    return "it changed on disk since it was read; not overwritten";
  }
  // The original's permissions, or for a new file what the umask leaves of rw-rw-rw-.
  struct stat status {};
  mode_t mode;
  if (exists && stat(path.c_str(), &status) == 0) {
    mode = status.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temporary = directoryOf(path) + "/.i18nres-XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) return failure("cannot create a temporary file beside it");
  std::string problem;
  if (!writeAll(fd, replacement)) problem = failure("cannot write the temporary file");
  if (problem.empty() && fsync(fd) != 0) problem = failure("cannot flush the temporary file");
  if (problem.empty() && fchmod(fd, mode) != 0) problem = failure("cannot set its permissions");
  if (close(fd) != 0 && problem.empty()) problem = failure("cannot close the temporary file");
  // Once more, as late as can be: someone may have saved the file meanwhile.
  if (problem.empty() && (!readNow(path, now, exists) || now != original)) {
    problem = "it changed on disk since it was read; not overwritten";
  }
  if (problem.empty() && rename(temporary.c_str(), path.c_str()) != 0) {
    problem = failure("cannot rename the temporary file over it");
  }
  if (!problem.empty()) {
    unlink(temporary.c_str());
    return problem;
  }
  // Make the rename itself durable.
  const int directory = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return {};
}

}  // namespace i18nres::checker
