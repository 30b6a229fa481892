// SPDX-License-Identifier: MIT
#include "WakeWord.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace libraryscan {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

long Futex(const std::atomic<std::uint32_t>& word, int operation, std::uint32_t value) {
  return syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

}  // namespace

void WakeWord::Wait(std::uint32_t seen) const {
  // The kernel sleeps only while the word holds seen, so a move in between is never missed.
  Futex(Value, FUTEX_WAIT_PRIVATE, seen);
}

void WakeWord::MoveAndWakeOne() {
  ++Value;
  Futex(Value, FUTEX_WAKE_PRIVATE, 1);
}

void WakeWord::MoveAndWakeAll() {
  ++Value;
  Futex(Value, FUTEX_WAKE_PRIVATE, INT_MAX);
}

}  // namespace libraryscan
