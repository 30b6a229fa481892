// SPDX-License-Identifier: MIT
#include "ListingRun.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FilesAhead.h"
#include "OrderedOutput.h"
#include "TerminalText.h"

namespace cli {
namespace {

constexpr std::size_t kFilesPerDefaultJob = 100;
constexpr std::size_t kFewestDefaultJobs = 4;

// Files asked for ahead of the one being read: enough to keep a disk's queue full.
constexpr std::size_t kReadAheadFiles = 64;
// Files that may be finished ahead of the first one not yet written, per thread: room for a
// thread that the machine holds back a while without the others waiting for it.
constexpr std::size_t kFilesInFlightPerThread = 64;
// Files a thread takes at a time: fewer trips to the shared counter, and a thread's files
// lie side by side in the output.
constexpr std::size_t kClaimedAtOnce = 4;

struct LentOutput {
  LentOutput(std::size_t index, libraryscan::FileOutput output) : Index(index), Output(std::move(output)) {}
  std::size_t Index;
  libraryscan::FileOutput Output;
};

// Memory freed between files is kept for the next ones, and the heap grows in long steps:
// each time it is handed back to the system or asked for again, the address space changes,
// and every thread's page faults wait for that.
constexpr int kKeptFreeMemory = 64 * 1024 * 1024;
constexpr int kHeapGrowth = 16 * 1024 * 1024;

// A file that memory ran out for before its reader took it: reported by its path when there
// is memory for that, else counted.
ListedFile OutOfMemory(const std::string& path, std::atomic<std::size_t>& unreported) {
  ListedFile listed;
  listed.Failed = true;
  try {
    listed.Output.Message = "orvalis-tags: " + EscapeControls(path) + ": out of memory\n";
  } catch (const std::bad_alloc&) {
    ++unreported;
  }
  return listed;
}

}  // namespace

std::size_t DefaultListingJobs(std::size_t files, std::size_t cores) {
  const std::size_t wanted = std::max(kFewestDefaultJobs, (files + kFilesPerDefaultJob - 1) / kFilesPerDefaultJob);
  return std::clamp<std::size_t>(wanted, 1, std::max<std::size_t>(cores, 1));
}

ListingOutcome RunListing(const libraryscan::ListEntries& entries, const ListingFormat& format, std::size_t jobs,
                          libraryscan::OutputChannel& text, libraryscan::OutputChannel& messages) {
  const std::size_t threads = std::clamp<std::size_t>(std::min(jobs, entries.size()), 1, jobs);
  if (threads > 1) {
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    mallopt(M_TOP_PAD, kHeapGrowth);
  }
  libraryscan::OrderedOutput output(text, messages, std::max(kReadAheadFiles, kFilesInFlightPerThread * threads));
  std::atomic<std::size_t> claimed{0};
  std::atomic<bool> anyFailed{false};
  std::atomic<std::size_t> unreported{0};  // files that memory ran out for, even for their message

  libraryscan::FilesAhead ahead(entries, FillsFor(format));
  for (std::size_t i = 0; i < kReadAheadFiles; ++i) ahead.Prepare(i);
  // Each thread's outputs not yet freed, kept here until every file is written: a thread
  // frees its own once they are out, so that no thread frees what another allocated.
  std::vector<std::deque<LentOutput>> lentBy(threads);
  std::atomic<std::size_t> started{0};
  const auto work = [&] {
    std::deque<LentOutput>& lent = lentBy[started++];
    // A thread without the memory for its reader leaves the files to the others.
    std::optional<FileLister> made;
    try {
      made.emplace(format);
    } catch (const std::bad_alloc&) {
      return;
    }
    FileLister& lister = *made;
    for (;;) {
      const std::size_t first = claimed.fetch_add(kClaimedAtOnce);
      if (first >= entries.size()) return;
      const std::size_t end = std::min(first + kClaimedAtOnce, entries.size());
      for (std::size_t index = first; index < end; ++index) {
        if (!output.WaitForRoom(index)) return;
        ahead.Prepare(index + kReadAheadFiles);
        ListedFile listed;
        try {
          listed = lister.List(entries[index], ahead.Take(index),
                               [&](libraryscan::FileOutput& grown) { output.WriteEarly(index, grown); });
        } catch (const std::bad_alloc&) {
          listed = OutOfMemory(entries[index].Path, unreported);
        }
        if (listed.Failed) anyFailed = true;
        while (!lent.empty() && output.Written(lent.front().Index)) {
          lister.Reuse(std::move(lent.front().Output.Text));
          lent.pop_front();
        }
        const LentOutput* kept = nullptr;
        try {
          kept = &lent.emplace_back(index, std::move(listed.Output));
        } catch (const std::bad_alloc&) {
          // Without room to keep it, the output is handed over, to be freed by the writer.
          output.Complete(index, std::move(listed.Output));
          continue;
        }
        output.Lend(index, kept->Output);
      }
    }
  };
  // A thread the system refuses leaves the work to those that started; the calling one always works.
  std::vector<std::jthread> helpers;
  std::size_t refused = 0;
  try {
    helpers.reserve(threads - 1);
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    refused = threads - 1 - helpers.size();
  } catch (const std::bad_alloc&) {
    refused = threads - 1 - helpers.size();
  }
  work();
  helpers.clear();  // joins them
  // Files are left unclaimed when the output failed, or when no thread could make a reader.
  if (claimed.load() < entries.size() && !output.Failed()) {
    messages.Write("orvalis-tags: out of memory: no thread could read the files\n");
    anyFailed = true;
  }
  if (unreported > 0)
    messages.Write("orvalis-tags: out of memory: " + std::to_string(unreported.load()) +
                   " files could not be listed nor named\n");
  if (refused > 0)
    messages.Write("orvalis-tags: " + std::to_string(refused) + " of " + std::to_string(threads) +
                   " threads could not be started; the files were read by the others\n");

  ListingOutcome outcome;
  outcome.OutputFailed = !output.Finish();
  outcome.AllRead = !anyFailed;
  return outcome;
}

}  // namespace cli
