#include "ReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// Room for the frames of a typical tag and its picture. What lies beyond, a larger body or
// the audio, which no listing reads, is left to the reads themselves.
constexpr off_t kTagHead = 256 * 1024;
constexpr off_t kID3v1Size = 128;

}  // namespace

void ReadAhead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (status.st_size <= kTagHead + kID3v1Size) {
      posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    } else {
      posix_fadvise(fd, 0, kTagHead, POSIX_FADV_WILLNEED);
      posix_fadvise(fd, status.st_size - kID3v1Size, kID3v1Size, POSIX_FADV_WILLNEED);
    }
  }
  close(fd);
}

}  // namespace cli
