// SPDX-License-Identifier: MIT
#include "FilesAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace libraryscan {
namespace {

// Room for the frames of a typical tag and its picture. What lies beyond, a larger body or
// the audio that no listing reads, is left to the reads themselves.
constexpr off_t kTagHead = 256 * 1024;
constexpr off_t kID3v1Size = 128;
constexpr int kNotOpened = -1;
constexpr int kTaken = -2;

// True when the page holding byte at is in the page cache: a read of that byte that may not
// wait for the disk succeeds. The advice costs a warm file more than this look does.
bool Cached(int fd, off_t at) {
  char byte;
  iovec piece{&byte, 1};
  return preadv2(fd, &piece, 1, at, RWF_NOWAIT) >= 0;
}

void Advise(int fd, off_t length) {
  if (length <= kTagHead + kID3v1Size) {
    if (!Cached(fd, 0)) posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    return;
  }
  if (!Cached(fd, 0)) posix_fadvise(fd, 0, kTagHead, POSIX_FADV_WILLNEED);
  if (!Cached(fd, length - kID3v1Size)) posix_fadvise(fd, length - kID3v1Size, kID3v1Size, POSIX_FADV_WILLNEED);
}

}  // namespace

FilesAhead::FilesAhead(const ListEntries& entries, tagread::BufferFills fills)
    : Entries(entries), Fills(fills), Files(entries.size()) {
  for (Opened& file : Files) file.Fd.store(kNotOpened, std::memory_order_relaxed);
}

FilesAhead::~FilesAhead() {
  for (const Opened& file : Files)
    if (const int fd = file.Fd.load(); fd >= 0) close(fd);
}

void FilesAhead::Prepare(std::size_t index) {
  if (index >= Entries.size() || !Entries[index].Problem.empty()) return;
  // Opened as the reader opens: a FIFO is never waited on, and anything but a regular file
  // is left for the reader to refuse.
  const int fd = open(Entries[index].Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return;
  }
  Advise(fd, status.st_size);
  // Another thread may have come for the entry already and opened it itself.
  Opened& file = Files[index];
  file.Length = static_cast<std::uint64_t>(status.st_size);
  int expected = kNotOpened;
  if (!file.Fd.compare_exchange_strong(expected, fd, std::memory_order_release)) close(fd);
}

std::unique_ptr<tagread::InputFile> FilesAhead::Take(std::size_t index) {
  Opened& file = Files[index];
  const int fd = file.Fd.exchange(kTaken, std::memory_order_acquire);
  if (fd < 0) return nullptr;
  return tagread::AdoptInputFile(fd, file.Length, Fills);
}

}  // namespace libraryscan
