// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into a program under test: as soon as one file is mapped, it is cut
// short, as when another program rewrites it while it is read.
//   ORVALIS_CUT_FILE    the file
//   ORVALIS_CUT_LENGTH  its length once cut
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void CutIfTheFile(int fd) {
  const char* file = std::getenv("ORVALIS_CUT_FILE");
  const char* length = std::getenv("ORVALIS_CUT_LENGTH");
  struct stat mapped {};
  struct stat named {};
  if (file == nullptr || length == nullptr || fd < 0 || fstat(fd, &mapped) != 0 || stat(file, &named) != 0) return;
  // A cut that fails would leave the test to pass for the wrong reason.
  if (mapped.st_dev == named.st_dev && mapped.st_ino == named.st_ino &&
      truncate(file, std::strtoll(length, nullptr, 10)) != 0)
    std::abort();
}

}  // namespace

extern "C" void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
  using Function = void* (*)(void*, std::size_t, int, int, int, off_t);
  static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "mmap"));
  void* mapped = real(address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED) CutIfTheFile(fd);
  return mapped;
}

extern "C" void* mmap64(void* address, std::size_t length, int protection, int flags, int fd, off64_t offset) {
  using Function = void* (*)(void*, std::size_t, int, int, int, off64_t);
  static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "mmap64"));
  void* mapped = real(address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED) CutIfTheFile(fd);
  return mapped;
}
