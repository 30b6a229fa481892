// SPDX-License-Identifier: MIT
#include "AtomicWrite.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "PathParts.h"

namespace tagread {
namespace {

constexpr std::string_view kTempPrefix = ".orvalis-";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kTempAttempts = 100;
constexpr mode_t kUsualMode = 0666;  // the kernel takes the umask away

// Creates a new file of a name no other file has, in folder, with mode as open() applies it.
// Its descriptor, or -1 with errno set; tempPath gets its path.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& tempPath) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    std::array<std::uint8_t, kTempSuffixLength> random{};
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) return -1;
    tempPath = folder;
    tempPath += kTempPrefix;
    for (const std::uint8_t r : random) tempPath += kLetters[r % kLetters.size()];
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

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

WriteOutcome WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                 std::optional<mode_t> newFileMode, const std::function<bool()>& keep) {
  const std::string target = ResolvedTarget(path);

  // A mode that is given is set whole; the usual one is what the kernel makes of 0666.
  std::optional<mode_t> mode = newFileMode;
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
  std::string tempPath;
  const int fd = CreateTemporary(folder, mode ? 0600 : kUsualMode, tempPath);
  if (fd < 0) return Failed(WriteResult::CannotOpen, errno);

  int error = 0;
  if (!WriteAll(fd, bytes) || (mode && fchmod(fd, *mode) != 0) || fsync(fd) != 0) error = errno;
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

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view text, std::optional<mode_t> newFileMode) {
  return WriteFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, newFileMode);
}

}  // namespace tagread
