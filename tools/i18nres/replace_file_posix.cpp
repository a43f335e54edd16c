// Replacing a file on POSIX systems: mkstemp, fsync, fchmod, rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "replace_file_platform.hpp"

namespace i18nres::tool::files {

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

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string target(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a dangling link: replacing it fails as before
  std::string result(resolved);
  std::free(resolved);
  return result;
}

std::string replaceable(const std::string& path) {
  // The temporary file is made beside it.
  if (access(directoryOf(path).c_str(), W_OK | X_OK) != 0) return "its folder is not writable";
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};  // a new file
  // Root may write anything; a file without any write permission is still not to be written.
  if (access(path.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0) return "not writable";
  if (status.st_nlink > 1) {
    return "it has " + std::to_string(status.st_nlink) +
           " names (hard links), which replacing it would split; not replaced";
  }
  return {};
}

std::string writeTemporary(const std::string& path, std::string_view bytes,
                           std::string& temporary) {
  // The original's permissions, or for a new file what the umask leaves of rw-rw-rw-.
  struct stat status {};
  mode_t mode;
  const bool existed = stat(path.c_str(), &status) == 0;
  if (existed) {
    mode = status.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  temporary = directoryOf(path) + "/.i18nres-XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) return failure("cannot create a temporary file beside it");
  std::string problem;
  if (!writeAll(fd, bytes)) problem = failure("cannot write the temporary file");
  if (problem.empty() && fsync(fd) != 0) problem = failure("cannot flush the temporary file");
  if (problem.empty() && fchmod(fd, mode) != 0) problem = failure("cannot set its permissions");
  // The original's owner and group, where this user may give them (as root may); where it
  // may not, the file is the user's own, as any file the user writes.
  if (problem.empty() && existed) {
    [[maybe_unused]] const int given = fchown(fd, status.st_uid, status.st_gid);
  }
  if (close(fd) != 0 && problem.empty()) problem = failure("cannot close the temporary file");
  if (!problem.empty()) unlink(temporary.c_str());
  return problem;
}

std::string moveOver(const std::string& temporary, const std::string& path) {
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    return failure("cannot rename the temporary file over it");
  }
  // Make the rename itself durable.
  const int directory = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return {};
}

void removeTemporary(const std::string& temporary) { unlink(temporary.c_str()); }

}  // namespace i18nres::tool::files
