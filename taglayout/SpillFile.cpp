// SPDX-License-Identifier: MIT
#include "SpillFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace taglayout {
namespace {

// Gathers appended bytes in Memory and, when that buffer reaches 1 MiB, writes all of it to the
// end of an unnamed temporary file and empties it. The oldest bytes are therefore in the file and
// the newest in Memory, and Reader takes them in that order, a chunk at a time. A Reader keeps a
// reference to its SpillFile, so the spill must outlive it and must not be moved or appended to
// while it reads.
constexpr std::size_t kChunkBytes = 1 << 16;

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A file with no name in the folder for temporary files, gone once it is closed.
int OpenUnnamedFile() {
  const char* folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = "/tmp";
  const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Some file systems cannot make a file without a name: one named and removed at once.
  std::FILE* file = std::tmpfile();
  if (!file) Fail("a temporary file cannot be made");
  // fclose also closes the stream's own descriptor, so the duplicate taken first is what keeps the
  // file open.
  const int copy = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  std::fclose(file);
  if (copy < 0) Fail("a temporary file cannot be made");
  return copy;
}

}  // namespace

SpillFile::SpillFile(SpillFile&& other) noexcept
    : Memory(std::move(other.Memory)), Fd(std::exchange(other.Fd, -1)), Stored(std::exchange(other.Stored, 0)) {
  // A moved-from string may still hold characters; clearing it makes Empty() true for other.
  other.Memory.clear();
}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    Close();
    Memory = std::move(other.Memory);
    other.Memory.clear();
    Fd = std::exchange(other.Fd, -1);
    Stored = std::exchange(other.Stored, 0);
  }
  return *this;
}

SpillFile::~SpillFile() { Close(); }

void SpillFile::Close() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
}

void SpillFile::Append(std::string_view bytes) {
  Memory.append(bytes);
  if (Memory.size() < kMemoryBytes) return;
  if (Fd < 0) Fd = OpenUnnamedFile();
  for (std::size_t done = 0; done < Memory.size();) {
    // pwrite may take fewer bytes than asked, so done and Stored advance together and the next
    // pass goes on from there.
    const ssize_t wrote = ::pwrite(Fd, Memory.data() + done, Memory.size() - done, static_cast<off_t>(Stored));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      Fail("a temporary file cannot be written");
    }
    done += static_cast<std::size_t>(wrote);
    Stored += static_cast<std::uint64_t>(wrote);
  }
  Memory.clear();
}

bool SpillFile::Reader::Read(void* to, std::size_t count) {
  auto* out = static_cast<char*>(to);
  while (count > 0) {
    if (At == Chunk.size() && !Refill()) return false;
    const std::size_t piece = std::min(count, Chunk.size() - At);
    std::memcpy(out, Chunk.data() + At, piece);
    out += piece;
    At += piece;
    count -= piece;
  }
  return true;
}

bool SpillFile::Reader::Refill() {
  if (FileAt < Spill.Stored) {
    // A file part of 1,100,000 bytes comes as 16 chunks of 65,536 and a last one of 51,424.
    Chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, Spill.Stored - FileAt)));
    std::size_t done = 0;
    while (done < Chunk.size()) {
      const ssize_t got = ::pread(Spill.Fd, Chunk.data() + done, Chunk.size() - done, static_cast<off_t>(FileAt + done));
      if (got < 0 && errno == EINTR) continue;
      // Stored says these bytes exist, so an early end of file is an error too.
      if (got <= 0) Fail("a temporary file cannot be read");
      done += static_cast<std::size_t>(got);
    }
    FileAt += Chunk.size();
    At = 0;
    return true;
  }
  if (InMemory || Spill.Memory.empty()) return false;
  InMemory = true;
  Chunk = Spill.Memory;
  At = 0;
  return true;
}

}  // namespace taglayout
