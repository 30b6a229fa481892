#include "ListingRun.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "OrderedOutput.h"
#include "ReadAhead.h"

namespace cli {
namespace {

// Files asked for ahead of the one being read: enough to keep a disk's queue full.
constexpr std::size_t kReadAheadFiles = 64;

void AskAhead(const ListEntries& entries, std::size_t index) {
  if (index < entries.size() && entries[index].Problem.empty()) ReadAhead(entries[index].Path);
}

}  // namespace

ListingOutcome RunListing(const ListEntries& entries, const ListingFormat& format, std::size_t jobs,
                          OutputChannel& text, OutputChannel& messages) {
  const std::size_t threads = std::clamp<std::size_t>(std::min(jobs, entries.size()), 1, jobs);
  OrderedOutput output(text, messages, std::max(kReadAheadFiles, 4 * threads));
  std::atomic<std::size_t> claimed{0};
  std::atomic<bool> anyFailed{false};

  for (std::size_t i = 0; i < kReadAheadFiles; ++i) AskAhead(entries, i);
  const auto work = [&] {
    FileLister lister(format);
    for (;;) {
      const std::size_t index = claimed.fetch_add(1);
      if (index >= entries.size() || !output.WaitForRoom(index)) return;
      AskAhead(entries, index + kReadAheadFiles);
      ListedFile listed = lister.List(entries[index], [&](FileOutput& grown) { output.WriteEarly(index, grown); });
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
