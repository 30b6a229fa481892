// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

namespace libraryscan {

// A counter that threads sleep on until it moves, by the kernel's futex: a sleeper is woken
// by the thread that moves it and by no other.
class WakeWord {
 public:
  std::uint32_t Seen() const { return Value.load(); }

  // Sleeps while the counter still holds seen; may return early, so callers check again.
  void Wait(std::uint32_t seen) const;

  // Moves the counter and wakes one sleeper, or all of them.
  void MoveAndWakeOne();
  void MoveAndWakeAll();

 private:
  std::atomic<std::uint32_t> Value = 0;
};

}  // namespace libraryscan
