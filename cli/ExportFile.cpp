#include "ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace cli {
namespace {

constexpr const char* kTempName = ".orvalis-tags-XXXXXX";

// The folder part of a path, "." when it has none.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The path a link names, so that the rename replaces the file and keeps the link.
std::string ResolvedTarget(const std::string& path) {
  struct stat linkStatus {};
  if (lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) return path;
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;  // a dangling link is replaced itself
}

ExportOutcome Failed(ExportResult result, int error) { return {result, error}; }

}  // namespace

ExportOutcome WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = ResolvedTarget(path);

  mode_t mode = NewFileMode();
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return Failed(ExportResult::CannotOpen, 0);
    // A file the user may not write is refused, as opening it for writing would be.
    if (access(target.c_str(), W_OK) != 0) return Failed(ExportResult::CannotOpen, errno);
    mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    return Failed(ExportResult::CannotOpen, errno);
  }

  const std::string folder = FolderOf(target);
  std::string tempPath = folder + "/" + kTempName;
  const int fd = mkstemp(tempPath.data());
  if (fd < 0) return Failed(ExportResult::CannotOpen, errno);

  int error = 0;
  if (!WriteAll(fd, bytes) || fchmod(fd, mode) != 0 || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(tempPath.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(tempPath.c_str());
    return Failed(ExportResult::WriteFailed, error);
  }

  // Make the rename itself durable. The new file is in place already, so a folder that
  // cannot be synced is not a failed export.
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return {ExportResult::Written, 0};
}

}  // namespace cli
