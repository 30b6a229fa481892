// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace readerviews {

// Work that runs in a child process of its own and prints its result on stdout. It returns
// the child's exit status; it may also exec another program.
struct ChildJob {
  std::string Name;  // as a fault names it: "FFmpeg"
  std::function<int()> Body;
};

struct ChildLimits {
  std::chrono::milliseconds Time{5000};
  std::uint64_t AddressSpace = std::uint64_t{1} << 30;
  std::uint64_t Output = std::uint64_t{8} << 20;  // what a child may print
};

// How a child ended: what it printed, and a fault text when it did not end well.
struct ChildEnd {
  std::string Output;
  std::string Fault;  // "FFmpeg ended on signal 11 after 0.2 s"; empty after exit status 0
  double Seconds = 0;
};

// The exit status of a body that ran out of memory.
inline constexpr int kChildOutOfMemory = 3;

// Runs every job at once, each in a forked child with stdin and stderr on /dev/null, no core
// file and the limits, so that a crash, a hang or a runaway allocation inside a library
// costs that job alone. A child still running at the time limit is killed.
std::vector<ChildEnd> RunChildren(const std::vector<ChildJob>& jobs, const ChildLimits& limits);

}  // namespace readerviews
