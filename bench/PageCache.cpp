// SPDX-License-Identifier: MIT
#include "PageCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Descriptor.h"

namespace bench {

// Empties files from the page cache and counts how much of them is still there. The advice is only
// a request to the kernel, so the residency count is what shows whether it took effect. Offset 0
// with length 0 covers a file to its end.
void EvictFromPageCache(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const Descriptor file(path);
    fdatasync(file.Fd);
    posix_fadvise(file.Fd, 0, 0, POSIX_FADV_DONTNEED);
  }
}

Residency PageCacheResidency(const std::vector<std::string>& paths) {
  const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  Residency residency;
  std::vector<unsigned char> pages;
  for (const std::string& path : paths) {
    const Descriptor file(path);
    struct stat status {};
    // An empty file has no pages to count, and mmap rejects a length of 0.
    if (fstat(file.Fd, &status) != 0 || status.st_size == 0) continue;
    const auto length = static_cast<std::size_t>(status.st_size);
    // A mapping reads nothing in by itself: only mincore looks at it.
    void* mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED, file.Fd, 0);
    if (mapped == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap " + path);
    // Rounds up to whole pages, one byte each for mincore: 10,000 bytes in 4096-byte pages need 3.
    pages.resize((length + pageSize - 1) / pageSize);
    const int done = mincore(mapped, length, pages.data());
    munmap(mapped, length);
    if (done != 0) throw std::system_error(errno, std::generic_category(), "mincore " + path);
    residency.Pages += pages.size();
    for (const unsigned char page : pages) residency.Resident += page & 1;
  }
  return residency;
}

}  // namespace bench
