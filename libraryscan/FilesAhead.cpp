// SPDX-License-Identifier: MIT
#include "FilesAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace libraryscan {
namespace {

// Room for the frames of a typical tag and its picture. What lies beyond, a larger body or
// the audio that no listing reads, is left to the reads themselves.
constexpr off_t kTagHead = 256 * 1024;
constexpr int kNotOpened = -1;
constexpr int kTaken = -2;

// True when the page holding byte at is in the page cache: a read of that byte that may not
// wait for the disk succeeds. The advice costs a warm file more than this look does.
bool Cached(int fd, off_t at) {
  char byte;
  iovec piece{&byte, 1};
  return preadv2(fd, &piece, 1, at, RWF_NOWAIT) >= 0;
}

using ID3v1Block = std::array<std::uint8_t, FilesAhead::kID3v1Size>;

// The file's last bytes, where its ID3v1 block lies, when all of their pages are in the page
// cache: the read that may not wait tells that, and the reader need not make it again.
std::unique_ptr<ID3v1Block> CachedLastBytes(int fd, off_t length) {
  ID3v1Block block;
  iovec piece{block.data(), block.size()};
  if (preadv2(fd, &piece, 1, length - static_cast<off_t>(block.size()), RWF_NOWAIT) != static_cast<ssize_t>(block.size()))
    return nullptr;
  // Without the memory to keep them, the reader reads them again.
  auto kept = std::unique_ptr<ID3v1Block>(new (std::nothrow) ID3v1Block);
  if (kept) *kept = block;
  return kept;
}

// Asks for the pages a listing reads that are not cached; a file's last bytes, when they
// are, are kept. A short file's last bytes stand for all of it.
std::unique_ptr<ID3v1Block> Advise(int fd, off_t length) {
  constexpr auto kBlock = static_cast<off_t>(FilesAhead::kID3v1Size);
  if (length < kBlock) {
    if (!Cached(fd, 0)) posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    return nullptr;
  }
  if (length > kTagHead + kBlock && !Cached(fd, 0)) posix_fadvise(fd, 0, kTagHead, POSIX_FADV_WILLNEED);
  std::unique_ptr<ID3v1Block> last = CachedLastBytes(fd, length);
  if (!last) {
    if (length <= kTagHead + kBlock)
      posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    else
      posix_fadvise(fd, length - kBlock, kBlock, POSIX_FADV_WILLNEED);
  }
  return last;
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
  std::unique_ptr<ID3v1Block> last = Advise(fd, status.st_size);
  // Another thread may have come for the entry already and opened it itself.
  Opened& file = Files[index];
  file.Length = static_cast<std::uint64_t>(status.st_size);
  file.LastBytes = std::move(last);
  int expected = kNotOpened;
  if (!file.Fd.compare_exchange_strong(expected, fd, std::memory_order_release)) {
    close(fd);
    file.LastBytes.reset();
  }
}

std::unique_ptr<tagread::InputFile> FilesAhead::Take(std::size_t index) {
  Opened& file = Files[index];
  const int fd = file.Fd.exchange(kTaken, std::memory_order_acquire);
  if (fd < 0) return nullptr;
  const std::unique_ptr<ID3v1Block> last = std::move(file.LastBytes);
  return tagread::AdoptInputFile(fd, file.Length, Fills, last ? std::span<const std::uint8_t>(*last) : std::span<const std::uint8_t>());
}

}  // namespace libraryscan
