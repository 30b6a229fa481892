// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace taglayout {

// Guards a shared mapping of a file against the file being cut short by another program:
// a read of a page that the file no longer holds would raise SIGBUS and end the process.
// Inside a guarded mapping, the pages from the faulting one to the mapping's end are
// covered with zeros instead, the read goes on, and the mapping is marked as cut. Every
// other SIGBUS goes to the action that was in place before, as if there were no guard.
// The handler is installed by the first guard; it is safe with any number of threads.
//
// - The handler covers the pages with mmap, which POSIX does not name as safe in a signal
//   handler; on Linux with glibc it is the bare system call, which is.
// - A SIGBUS action installed after the first guard replaces the handler. Each new guard
//   looks at the action in place and, when it is another, puts the handler back in front
//   of it: that action then gets every fault the guard does not claim.
// - The kernel reports a page it cannot read (an I/O error) as it reports a page past the
//   end, so such a page reads as zeros too and the mapping counts as cut.

// More than the program ever holds at once: one file in the window, one per file on the
// command line, one kept by a save in progress.
inline constexpr std::size_t kGuardedMappingLimit = 64;

// Guards [address, address + length) and returns its slot; raises std::system_error when
// every slot is taken or the handler cannot be installed.
std::size_t GuardMapping(const void* address, std::size_t length);

// Ends the guard of slot: call before the mapping is unmapped.
void UnguardMapping(std::size_t slot);

// Whether a read of the mapping in slot met a page that its file no longer holds.
bool MappingCut(std::size_t slot);

}  // namespace taglayout
