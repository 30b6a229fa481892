// SPDX-License-Identifier: MIT
#include "AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "PathParts.h"

namespace tagread {
namespace {

constexpr const char* kTempName = ".orvalis-XXXXXX";

// Sets errno when it fails. A write that makes no progress would repeat for ever, so it
// counts as an I/O error.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// The path a link names, so that the rename replaces the file and keeps the link.
std::string ResolvedTarget(const std::string& path) {
  struct stat linkStatus {};
  if (lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) return path;
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;  // a dangling link is replaced itself
}

WriteOutcome Failed(WriteResult result, int error) { return {result, error}; }

}  // namespace

mode_t DefaultNewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

WriteOutcome WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, mode_t newFileMode,
                                 const std::function<bool()>& keep) {
  const std::string target = ResolvedTarget(path);

  mode_t mode = newFileMode;
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return Failed(WriteResult::CannotOpen, 0);
    // A file the user may not write is refused, as opening it for writing would be.
    if (access(target.c_str(), W_OK) != 0) return Failed(WriteResult::CannotOpen, errno);
    mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    return Failed(WriteResult::CannotOpen, errno);
  }

  const std::string folder(FolderOf(target));
  std::string tempPath = folder + kTempName;
  const int fd = mkstemp(tempPath.data());
  if (fd < 0) return Failed(WriteResult::CannotOpen, errno);

  int error = 0;
  if (!WriteAll(fd, bytes) || fchmod(fd, mode) != 0 || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && keep && !keep()) error = ECANCELED;
  if (error == 0 && rename(tempPath.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(tempPath.c_str());
    return Failed(WriteResult::WriteFailed, error);
  }

  // Make the rename itself durable. The new file is in place already, so a folder that
  // cannot be synced is not a failed write.
  const int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return {WriteResult::Written, 0};
}

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view text, mode_t newFileMode) {
  return WriteFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, newFileMode);
}

}  // namespace tagread
