// SPDX-License-Identifier: MIT
#include "FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "MappingGuard.h"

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
    return FileMapping(nullptr, 0, 0, -1);
  }
  void* address = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (address == MAP_FAILED) {
    const int error = errno;
    close(fd);
    throw std::system_error(error, std::generic_category(), "mmap");
  }
  std::size_t guardSlot = 0;
  try {
    guardSlot = GuardMapping(address, size);
  } catch (const std::system_error&) {
    munmap(address, size);
    close(fd);
    throw;
  }
  // The descriptor stays open for Cut(), which asks the file for its length.
  return FileMapping(static_cast<const std::uint8_t*>(address), size, guardSlot, fd);
}

// The guard's slot moves with the bytes: the mapping's address stays the same.
FileMapping::FileMapping(FileMapping&& other) noexcept
    : Address(std::exchange(other.Address, nullptr)),
      Size(std::exchange(other.Size, 0)),
      GuardSlot(other.GuardSlot),
      Descriptor(std::exchange(other.Descriptor, -1)) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
  if (this != &other) {
    Release();
    Address = std::exchange(other.Address, nullptr);
    Size = std::exchange(other.Size, 0);
    GuardSlot = other.GuardSlot;
    Descriptor = std::exchange(other.Descriptor, -1);
  }
  return *this;
}

FileMapping::~FileMapping() { Release(); }

bool FileMapping::Cut() const {
  if (Address == nullptr) return false;
  if (MappingCut(GuardSlot)) return true;
  // The rest of the page that holds the file's new end reads as zeros without any fault.
  struct stat status {};
  return fstat(Descriptor, &status) == 0 && static_cast<std::uint64_t>(status.st_size) < Size;
}

void FileMapping::Release() {
  if (Address) {
    // Unguarded first: once unmapped, the addresses may go to a mapping that is not this one.
    UnguardMapping(GuardSlot);
    munmap(const_cast<std::uint8_t*>(Address), Size);
    close(Descriptor);
  }
  Address = nullptr;
  Size = 0;
  Descriptor = -1;
}

}  // namespace taglayout
