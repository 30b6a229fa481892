// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace hostile {

// What must stay the same in a file that is only read: size, content and modification time.
struct FileFingerprint {
  bool Exists = false;
  std::uint64_t Size = 0;
  std::uint64_t ContentHash = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;

  bool operator==(const FileFingerprint&) const = default;

  // The content of a regular file is hashed whole up to 256 MiB and by its first and last
  // MiB beyond; other kinds (a FIFO, a device) by size and time alone, since reading them
  // would block or never end.
  static FileFingerprint Of(const std::string& path) {
    FileFingerprint print;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return print;
    print.Exists = true;
    print.Size = static_cast<std::uint64_t>(status.st_size);
    print.ModifiedSeconds = status.st_mtim.tv_sec;
    print.ModifiedNanoseconds = status.st_mtim.tv_nsec;
    if (!S_ISREG(status.st_mode)) return print;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return print;
    constexpr std::uint64_t kWhole = 256ull << 20, kEnd = 1ull << 20;
    if (print.Size <= kWhole) {
      print.ContentHash = Hash(fd, 0, print.Size, kFnvOffset);
    } else {
      print.ContentHash = Hash(fd, print.Size - kEnd, kEnd, Hash(fd, 0, kEnd, kFnvOffset));
    }
    close(fd);
    return print;
  }

 private:
  static constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;

  // FNV-1a over count bytes from offset.
  static std::uint64_t Hash(int fd, std::uint64_t offset, std::uint64_t count, std::uint64_t hash) {
    std::vector<unsigned char> buffer(1 << 16);
    while (count > 0) {
      const ssize_t n = pread(fd, buffer.data(), std::min<std::uint64_t>(count, buffer.size()), static_cast<off_t>(offset));
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) hash = (hash ^ buffer[static_cast<std::size_t>(i)]) * 1099511628211ull;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::uint64_t>(n);
    }
    return hash;
  }
};

inline std::ostream& operator<<(std::ostream& out, const FileFingerprint& print) {
  return out << (print.Exists ? "" : "missing ") << print.Size << " bytes, hash " << std::hex << print.ContentHash
             << std::dec << ", modified " << print.ModifiedSeconds << "." << print.ModifiedNanoseconds;
}

}  // namespace hostile
