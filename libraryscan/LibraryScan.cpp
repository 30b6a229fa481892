// SPDX-License-Identifier: MIT
#include "LibraryScan.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace libraryscan {

// Spreads the entries over threads that each claim the next index from a shared counter, read that
// file with their own scanner and hand it to the sink. A stop or refusal is looked at before each
// claim, so a file already admitted is still finished.
ScanOutcome ScanLibrary(const ListEntries& entries, const taglayout::DeclaredNameLookup& names, ScanChoice choice,
                        std::size_t jobs, std::stop_token stop, ScanSink& sink) {
  // 8 jobs for 3 entries give 3 threads; 0 jobs or no entries give 1. The upper bound is at least
  // 1, as clamp needs.
  const std::size_t threads = std::clamp<std::size_t>(std::min(jobs, entries.size()), 1, std::max<std::size_t>(jobs, 1));
  std::atomic<std::size_t> claimed{0};
  std::atomic<std::size_t> scanned{0};
  std::atomic<bool> refused{false};
  const auto work = [&] {
    FileScanner scanner(names, choice);
    for (;;) {
      if (stop.stop_requested() || refused) return;
      const std::size_t index = claimed.fetch_add(1);
      if (index >= entries.size()) return;
      if (!sink.Admit(index)) {
        refused = true;
        return;
      }
      ScannedFile file;
      try {
        file = scanner.Scan(entries[index]);
      } catch (const std::bad_alloc&) {
        // Still handed on, so that a sink that hands files on in order is not left waiting.
        file = UnreadableFile(entries[index].Path, "out of memory");
      }
      sink.Finished(index, std::move(file));
      ++scanned;
    }
  };
  std::vector<std::jthread> helpers;
  // Starts at 1 because the calling thread works too.
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // go on with the threads there are
    }
  }
  work();
  // Must come before scanned is read, or files still being finished would be missed.
  helpers.clear();  // joins them
  ScanOutcome outcome;
  outcome.Scanned = scanned;
  outcome.Stopped = outcome.Scanned < entries.size();
  return outcome;
}

std::size_t DefaultJobs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace libraryscan
