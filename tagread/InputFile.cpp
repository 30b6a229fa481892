// SPDX-License-Identifier: MIT
#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace tagread {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kSmallFirstFill = 4 * 1024;

// Reads through one 64 KiB buffer with pread, so a walk over many small frames costs one
// system call per buffer, and large bodies go straight into the caller's memory.
class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, std::uint64_t length, std::size_t firstFill, std::span<const std::uint8_t> lastBytes)
      : Fd(fd),
        FileLength(length),
        BufferSize(static_cast<std::size_t>(std::clamp<std::uint64_t>(length, 1, kBufferSize))),
        FillSize(std::min(firstFill, BufferSize)) {
    if (lastBytes.empty() || lastBytes.size() > std::min<std::uint64_t>(FillSize, length)) return;
    Reserve(FillSize);
    std::memcpy(Buffer.get(), lastBytes.data(), lastBytes.size());
    BufferStart = length - lastBytes.size();
    BufferFill = lastBytes.size();
  }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;
  ~PosixInputFile() override { close(Fd); }

  std::uint64_t Length() const override { return FileLength; }
  void Seek(std::uint64_t offsetFromStart) override { Offset = offsetFromStart; }
  std::uint64_t Position() const override { return Offset; }

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    if (buffer.empty()) return 0;
    if (!Buffered(Offset)) {
      if (buffer.size() >= BufferSize) {
        const std::size_t n = ReadAt(Offset, buffer);
        Offset += n;
        return n;
      }
      Fill();
      if (!Buffered(Offset)) return 0;  // the file ends before Offset
    }
    const std::size_t at = static_cast<std::size_t>(Offset - BufferStart);
    const std::size_t n = std::min(buffer.size(), BufferFill - at);
    std::memcpy(buffer.data(), Buffer.get() + at, n);
    Offset += n;
    return n;
  }

 private:
  bool Buffered(std::uint64_t offset) const { return offset >= BufferStart && offset - BufferStart < BufferFill; }

  // The buffer is no larger than the file nor than the fills so far, so a short file or one
  // read in small pieces costs no 64 KiB; it is left uncleared, since only bytes that a read
  // delivered are ever copied out. A file that fits the fill is read whole from its start,
  // wherever the first read falls: its ID3v1 block, read first, and its tag then cost one
  // system call. A fill smaller than the buffer doubles only while the reads follow on, so a
  // seek past a body starts small again.
  void Fill() {
    if (BufferFill > 0 && Offset == BufferStart + BufferFill) FillSize = std::min(2 * FillSize, BufferSize);
    Reserve(FillSize);
    BufferStart = FileLength <= FillSize && Offset < FileLength ? 0 : Offset;
    BufferFill = ReadAt(BufferStart, {Buffer.get(), FillSize});
  }

  // Room for size bytes; what the buffer held is dropped, as the fill that asks replaces it.
  void Reserve(std::size_t size) {
    if (BufferCapacity >= size) return;
    Buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    BufferCapacity = size;
  }

  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    for (;;) {
      const ssize_t n = pread(Fd, into.data(), into.size(), static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "read");
    }
  }

  int Fd;
  std::uint64_t FileLength;
  std::uint64_t Offset = 0;
  std::size_t BufferSize;
  std::size_t FillSize;
  std::unique_ptr<std::uint8_t[]> Buffer;
  std::size_t BufferCapacity = 0;
  std::uint64_t BufferStart = 0;
  std::size_t BufferFill = 0;
};

std::unique_ptr<InputFile> OpenPosixFile(const std::string& path, std::size_t firstFill) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is refused below.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  try {
    return std::make_unique<PosixInputFile>(fd, static_cast<std::uint64_t>(status.st_size), firstFill,
                                            std::span<const std::uint8_t>());
  } catch (...) {
    close(fd);
    throw;
  }
}

}  // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) { return OpenPosixFile(path, kBufferSize); }

std::unique_ptr<InputFile> OpenInputFileInSmallReads(const std::string& path) {
  return OpenPosixFile(path, kSmallFirstFill);
}

std::unique_ptr<InputFile> AdoptInputFile(int fd, std::uint64_t length, BufferFills fills,
                                          std::span<const std::uint8_t> lastBytes) {
  try {
    return std::make_unique<PosixInputFile>(fd, length, fills == BufferFills::Whole ? kBufferSize : kSmallFirstFill,
                                            lastBytes);
  } catch (...) {
    close(fd);
    throw;
  }
}

}  // namespace tagread
