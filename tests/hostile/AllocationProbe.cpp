// SPDX-License-Identifier: MIT
#include "AllocationProbe.h"

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace hostile {
namespace {

// These four are shared by the allocation operators and the probe. They are atomic because any
// thread may allocate, and they are constant-initialized, so allocations made before main find
// them ready.
std::atomic<bool> Armed{false};
std::atomic<std::size_t> Limit{SIZE_MAX};
std::atomic<std::size_t> LargestSeen{0};
std::atomic<std::size_t> RefusedCount{0};

// Every operator new of this program ends here, and every delete in free(), so the pairs
// stay matched for the sanitizers too.
void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
  if (Armed.load(std::memory_order_relaxed)) {
    std::size_t seen = LargestSeen.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has noted one at least as large.
    while (size > seen && !LargestSeen.compare_exchange_weak(seen, size)) {
    }
    // The size was noted above, so Largest() counts refused requests too. A request of exactly the
    // limit is still granted.
    if (size > Limit.load(std::memory_order_relaxed)) {
      RefusedCount.fetch_add(1);
      if (nothrow) return nullptr;
      throw std::bad_alloc();
    }
  }
  void* p = nullptr;
  // The ordinary operators pass alignment 0 and come here; only stricter alignments need
  // posix_memalign.
  if (alignment <= alignof(std::max_align_t)) {
    // operator new must not return null for size 0, which malloc(0) may do, so one byte is asked
    // for.
    p = std::malloc(size == 0 ? 1 : size);
  } else if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
    // After a failure the pointer's value cannot be relied on, so it is cleared for the check
    // below.
    p = nullptr;
  }
  if (p == nullptr && !nothrow) throw std::bad_alloc();
  return p;
}

}  // namespace

// Arming comes last, after the counts of an earlier probe are cleared and the limit is set.
AllocationProbe::AllocationProbe(std::size_t refuseAbove) {
  LargestSeen = 0;
  RefusedCount = 0;
  Limit = refuseAbove;
  Armed = true;
}

// The two counts are left as they are; the next probe resets them.
AllocationProbe::~AllocationProbe() {
  Armed = false;
  Limit = SIZE_MAX;
}

std::size_t AllocationProbe::Largest() const { return LargestSeen.load(); }
std::size_t AllocationProbe::Refused() const { return RefusedCount.load(); }

}  // namespace hostile

using hostile::Allocate;

void* operator new(std::size_t size) { return Allocate(size, 0, false); }
void* operator new[](std::size_t size) { return Allocate(size, 0, false); }
// The nothrow forms are noexcept, so Allocate must report failure to them as null; an exception
// would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a), false); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a), false); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a), true);
}

// free() takes memory from both malloc and posix_memalign, so the size and alignment arguments
// below can be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
