// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Drops the files' pages from the page cache (written back first, so that none is kept as
// dirty) with posix_fadvise DONTNEED.
void EvictFromPageCache(const std::vector<std::string>& paths);

// How many of the files' pages the page cache holds, by mincore, and how many they have.
struct Residency {
  std::size_t Resident = 0;
  std::size_t Pages = 0;
};
Residency PageCacheResidency(const std::vector<std::string>& paths);

}  // namespace bench
