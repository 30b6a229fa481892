// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostile {

// While one exists, notes the largest single allocation made through operator new and
// refuses, with std::bad_alloc, any allocation larger than the limit: memory that cannot be
// had, without having to exhaust it. Only one may exist at a time.
class AllocationProbe {
 public:
  explicit AllocationProbe(std::size_t refuseAbove = SIZE_MAX);
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;
  ~AllocationProbe();

  std::size_t Largest() const;
  std::size_t Refused() const;  // how many allocations were refused
};

}  // namespace hostile
