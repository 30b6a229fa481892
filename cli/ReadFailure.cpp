// SPDX-License-Identifier: MIT
#include "ReadFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

// The reader tells only that the file could not be opened; asking again finds the reason.
// The open matches the reader's, so a FIFO or device is looked at but never waited on.
std::string CannotOpenCause(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "cannot be opened";
}

}  // namespace

std::string ReadFailureCause(const std::string& path, tagread::ReadStatus status) {
  switch (status) {
    case tagread::kCannotOpen:
      return CannotOpenCause(path);
    case tagread::kFileTooShort:
      return "shorter than 512 bytes";
    case tagread::kNoDeclaredIDList:
      return "no readable DeclaredIDList.txt beside the program";
    case tagread::kExtendedHeaderTooLarge:
      return "ID3v2 extended header over 1024 bytes";
    case tagread::kReadOk:
      break;
  }
  return "status " + std::to_string(status);
}

}  // namespace cli
