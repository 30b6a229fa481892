// SPDX-License-Identifier: MIT
#include "FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace taglayout {

std::optional<FileMapping> FileMapping::Open(const std::string& path) {
  // O_NONBLOCK: a FIFO must not hang the open; it is refused below.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size == 0) {
    close(fd);
    return FileMapping(nullptr, 0);
  }
  void* address = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  const int error = errno;
  close(fd);  // the mapping keeps the file
  if (address == MAP_FAILED) throw std::system_error(error, std::generic_category(), "mmap");
  return FileMapping(static_cast<const std::uint8_t*>(address), size);
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : Address(std::exchange(other.Address, nullptr)), Size(std::exchange(other.Size, 0)) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
  if (this != &other) {
    Release();
    Address = std::exchange(other.Address, nullptr);
    Size = std::exchange(other.Size, 0);
  }
  return *this;
}

FileMapping::~FileMapping() { Release(); }

void FileMapping::Release() {
  if (Address) munmap(const_cast<std::uint8_t*>(Address), Size);
  Address = nullptr;
  Size = 0;
}

}  // namespace taglayout
