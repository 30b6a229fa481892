// SPDX-License-Identifier: MIT
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// A file in memory with a path that open() accepts, so the real file layer reads it.
// Made once per process and refilled for every input: no disk, nothing left behind.
class MemFile {
 public:
  MemFile() : Fd(memfd_create("orvalis-fuzz", MFD_CLOEXEC)) {
    if (Fd < 0) std::abort();
    FilePath = "/proc/self/fd/" + std::to_string(Fd);
  }
  explicit MemFile(std::string_view text) : MemFile() {
    Fill(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  ~MemFile() { close(Fd); }

  void Fill(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(Fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(Fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }

  const std::string& Path() const { return FilePath; }

 private:
  int Fd;
  std::string FilePath;
};

}  // namespace fuzz
