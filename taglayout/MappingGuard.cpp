// SPDX-License-Identifier: MIT
#include "MappingGuard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <system_error>

namespace taglayout {
namespace {

// A slot is read by the handler, which may interrupt any thread at any point, so it holds
// atomics only. Version is odd while the slot is written, and changes with every write: a
// reader that sees it odd skips the slot, one that sees it change reads it again.
struct Slot {
  std::atomic<std::uint64_t> Version{0};
  std::atomic<std::uintptr_t> Begin{0};  // 0: free
  std::atomic<std::uintptr_t> End{0};
  std::atomic<bool> Cut{false};
};

std::array<Slot, kGuardedMappingLimit> Slots;
// Written while the handler is not installed: before it first is, and before it is put
// back in front of an action installed after it.
struct sigaction PreviousAction {};
std::uintptr_t PageSize = 0;

static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::uintptr_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// A guarded mapping as one consistent read of its slot found it.
struct Holder {
  Slot* Found = nullptr;  // nullptr: no guarded mapping holds the address
  std::uintptr_t End = 0;
};

// The slot whose mapping holds address, with that mapping's end.
Holder SlotHolding(std::uintptr_t address) {
  for (Slot& slot : Slots) {
    for (;;) {
      const std::uint64_t version = slot.Version.load(std::memory_order_acquire);
      if (version % 2 != 0) break;
      const std::uintptr_t begin = slot.Begin.load(std::memory_order_relaxed);
      const std::uintptr_t end = slot.End.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (slot.Version.load(std::memory_order_relaxed) != version) continue;
      if (begin != 0 && address >= begin && address < end) return {&slot, end};
      break;
    }
  }
  return {};
}

// The fault goes where it would have gone without the guard.
void PassOn(int signal, siginfo_t* info, void* context) {
  if ((PreviousAction.sa_flags & SA_SIGINFO) != 0) {
    PreviousAction.sa_sigaction(signal, info, context);
  } else if (PreviousAction.sa_handler != SIG_DFL && PreviousAction.sa_handler != SIG_IGN) {
    PreviousAction.sa_handler(signal);
  } else if (PreviousAction.sa_handler == SIG_DFL || info->si_code > 0) {
    // Raised again under the old action, so that the default ends the process. A fault
    // from the kernel (si_code > 0) comes back on return as well, and an ignored one then
    // ends it all the same; a signal sent by a process and ignored stays ignored.
    sigaction(SIGBUS, &PreviousAction, nullptr);
    raise(signal);
  }
}

void OnBusFault(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  // BUS_ADRERR is the code of a page past the file's end; a sent signal's address is none.
  if (info->si_code == BUS_ADRERR) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (const Holder holder = SlotHolding(address); holder.Found != nullptr) {
      // From the faulting page on, the rest is past the end as well: one mapping of zeros
      // covers it, so that faults scattered over a large file do not use up the process's
      // mappings. The end is the one read with the slot, never a later writer's.
      const std::uintptr_t page = address & ~(PageSize - 1);
      void* zeros = mmap(reinterpret_cast<void*>(page), holder.End - page, PROT_READ,
                         MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (zeros != MAP_FAILED) {
        holder.Found->Cut.store(true, std::memory_order_relaxed);
        errno = savedErrno;
        return;
      }
    }
  }
  PassOn(signal, info, context);
  errno = savedErrno;
}

// The guard's action, on a thread's alternate stack where it has one, as the sanitizers'
// handler runs.
struct sigaction GuardAction() {
  struct sigaction action {};
  action.sa_sigaction = OnBusFault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  return action;
}

// Installs the handler, or puts it back in front of an action installed after it.
void InstallHandler() {
  static std::mutex installing;
  const std::lock_guard lock(installing);
  if (PageSize == 0) PageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) throw std::system_error(errno, std::generic_category(), "sigaction");
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusFault) return;
  // The action in place is kept first, so that a fault in another thread never meets the
  // handler before it knows where to pass the fault on.
  PreviousAction = current;
  const struct sigaction action = GuardAction();
  if (sigaction(SIGBUS, &action, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigaction");
}

}  // namespace

std::size_t GuardMapping(const void* address, std::size_t length) {
  InstallHandler();
  for (std::size_t index = 0; index < kGuardedMappingLimit; ++index) {
    Slot& slot = Slots[index];
    std::uint64_t version = slot.Version.load(std::memory_order_acquire);
    if (version % 2 != 0 || slot.Begin.load(std::memory_order_relaxed) != 0) continue;
    // Taken by whoever moves the version first.
    if (!slot.Version.compare_exchange_strong(version, version + 1, std::memory_order_acq_rel)) continue;
    // The odd version is seen before any of the writes below.
    std::atomic_thread_fence(std::memory_order_release);
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    slot.Cut.store(false, std::memory_order_relaxed);
    slot.End.store(begin + length, std::memory_order_relaxed);
    slot.Begin.store(begin, std::memory_order_relaxed);
    slot.Version.store(version + 2, std::memory_order_release);
    return index;
  }
  throw std::system_error(std::make_error_code(std::errc::too_many_files_open), "guarded mappings");
}

void UnguardMapping(std::size_t slot) {
  Slot& guarded = Slots[slot];
  guarded.Version.fetch_add(1, std::memory_order_acq_rel);
  std::atomic_thread_fence(std::memory_order_release);
  guarded.Begin.store(0, std::memory_order_relaxed);
  guarded.End.store(0, std::memory_order_relaxed);
  guarded.Version.fetch_add(1, std::memory_order_release);
}

bool MappingCut(std::size_t slot) { return Slots[slot].Cut.load(std::memory_order_relaxed); }

}  // namespace taglayout
