// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into a program under test: reads of one file fail at one byte, as
// over a bad sector. A read that reaches the byte delivers the bytes before it; a read that
// starts at it fails with EIO.
//   ORVALIS_FAULT_FILE    the file
//   ORVALIS_FAULT_OFFSET  the offset of the byte that cannot be read
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

struct Fault {
  bool Active = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off64_t Offset = 0;
};

const Fault& TheFault() {
  static const Fault fault = [] {
    Fault made;
    const char* file = std::getenv("ORVALIS_FAULT_FILE");
    const char* offset = std::getenv("ORVALIS_FAULT_OFFSET");
    struct stat status {};
    if (file == nullptr || offset == nullptr || stat(file, &status) != 0) return made;
    made = {true, status.st_dev, status.st_ino, std::strtoll(offset, nullptr, 10)};
    return made;
  }();
  return fault;
}

template <typename Read>
ssize_t ReadWithFault(Read real, int fd, void* buffer, std::size_t count, off64_t offset) {
  const Fault& fault = TheFault();
  struct stat status {};
  if (fault.Active && count > 0 && offset <= fault.Offset && static_cast<std::size_t>(fault.Offset - offset) < count &&
      fstat(fd, &status) == 0 && status.st_dev == fault.Device && status.st_ino == fault.Inode) {
    if (offset == fault.Offset) {
      errno = EIO;
      return -1;
    }
    count = static_cast<std::size_t>(fault.Offset - offset);
  }
  return real(fd, buffer, count, offset);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
  using Function = ssize_t (*)(int, void*, std::size_t, off_t);
  static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pread"));
  return ReadWithFault(real, fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, std::size_t count, off64_t offset) {
  using Function = ssize_t (*)(int, void*, std::size_t, off64_t);
  static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pread64"));
  return ReadWithFault(real, fd, buffer, count, offset);
}
