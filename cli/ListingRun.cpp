// SPDX-License-Identifier: MIT
#include "ListingRun.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "FilesAhead.h"
#include "OrderedOutput.h"

namespace cli {
namespace {

// Files asked for ahead of the one being read: enough to keep a disk's queue full.
constexpr std::size_t kReadAheadFiles = 64;
// Files that may be finished ahead of the first one not yet written, per thread: room for a
// thread that the machine holds back a while without the others waiting for it.
constexpr std::size_t kFilesInFlightPerThread = 64;

}  // namespace

ListingOutcome RunListing(const libraryscan::ListEntries& entries, const ListingFormat& format, std::size_t jobs,
                          libraryscan::OutputChannel& text, libraryscan::OutputChannel& messages) {
  const std::size_t threads = std::clamp<std::size_t>(std::min(jobs, entries.size()), 1, jobs);
  libraryscan::OrderedOutput output(text, messages, std::max(kReadAheadFiles, kFilesInFlightPerThread * threads));
  std::atomic<std::size_t> claimed{0};
  std::atomic<bool> anyFailed{false};

  libraryscan::FilesAhead ahead(entries, FillsFor(format));
  for (std::size_t i = 0; i < kReadAheadFiles; ++i) ahead.Prepare(i);
  const auto work = [&] {
    FileLister lister(format);
    for (;;) {
      const std::size_t index = claimed.fetch_add(1);
      if (index >= entries.size() || !output.WaitForRoom(index)) return;
      ahead.Prepare(index + kReadAheadFiles);
      ListedFile listed = lister.List(entries[index], ahead.Take(index),
                                      [&](libraryscan::FileOutput& grown) { output.WriteEarly(index, grown); });
      if (listed.Failed) anyFailed = true;
      output.Complete(index, std::move(listed.Output));
    }
  };
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
  helpers.clear();  // joins them

  ListingOutcome outcome;
  outcome.OutputFailed = !output.Finish();
  outcome.AllRead = !anyFailed;
  return outcome;
}

std::size_t DefaultJobs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace cli
