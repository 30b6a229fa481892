// SPDX-License-Identifier: MIT
#include "LibraryScanJob.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <unordered_map>

#include "DeclaredIDList.h"
#include "DeclaredNames.h"
#include "FolderWalk.h"
#include "LibraryScan.h"
#include "PathFolder.h"

namespace viewer {
namespace {

constexpr int kScanNiceness = 10;

// The scan's threads hand their files to the job.
class JobSink : public libraryscan::ScanSink {
 public:
  explicit JobSink(std::function<void(libraryscan::FileSummary)> hand) : Hand(std::move(hand)) {}
  bool Admit(std::size_t) override { return true; }
  void Finished(std::size_t, libraryscan::ScannedFile file) override { Hand(std::move(file.Summary)); }

 private:
  std::function<void(libraryscan::FileSummary)> Hand;
};

bool Unchanged(const libraryscan::FileSummary& known) {
  struct stat status {};
  return stat(known.Path.c_str(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) == known.Size &&
         status.st_mtim.tv_sec == known.ModifiedSeconds;
}

}  // namespace

LibraryScanJob::LibraryScanJob(std::string folder, std::vector<libraryscan::FileSummary> known, std::size_t jobs,
                               QObject* parent)
    : QObject(parent),
      Worker([this, folder = std::move(folder), known = std::move(known), jobs](std::stop_token stop) mutable {
        Run(stop, std::move(folder), std::move(known), jobs);
      }) {}

std::vector<libraryscan::FileSummary> LibraryScanJob::Take() {
  const std::lock_guard lock(Mutex);
  WakeUpPending = false;
  return std::exchange(Gathered, {});
}

void LibraryScanJob::Hand(libraryscan::FileSummary summary) {
  ++DoneFiles;
  bool wake = false;
  {
    const std::lock_guard lock(Mutex);
    Gathered.push_back(std::move(summary));
    wake = !std::exchange(WakeUpPending, true);
  }
  if (wake) emit Ready();
}

void LibraryScanJob::Run(std::stop_token stop, std::string folder, std::vector<libraryscan::FileSummary> known,
                         std::size_t jobs) {
  // The scan's threads, made from this one, take its lower priority: the window's own
  // thread is served first however many cores the scan keeps busy.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kScanNiceness);
  bool cancelled = false;
  try {
    libraryscan::ListEntries entries;
    libraryscan::AppendFolderFiles(folder, {}, entries);
    TotalFiles = entries.size();
    emit Walked();
    WalkedFolders = {folder};
    for (const libraryscan::ListEntry& entry : entries) {
      if (WalkedFolders.size() >= kWatchedFolders) break;
      // The walk gives each folder's files together, so a new folder is one not seen last.
      const std::string holder = FolderOf(entry.Path);
      if (holder != WalkedFolders.back() && holder != folder) WalkedFolders.push_back(holder);
    }
    // Files known and unchanged keep their summaries; the others are read.
    std::unordered_map<std::string_view, libraryscan::FileSummary*> byPath;
    for (libraryscan::FileSummary& summary : known) byPath.emplace(summary.Path, &summary);
    libraryscan::ListEntries toRead;
    for (libraryscan::ListEntry& entry : entries) {
      const auto found = byPath.find(entry.Path);
      if (found != byPath.end() && entry.Problem.empty() && Unchanged(*found->second))
        Hand(std::move(*found->second));
      else
        toRead.push_back(std::move(entry));
    }
    entries = {};
    known = {};
    const std::optional<taglayout::DeclaredNameLookup> names =
        taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
    JobSink sink([this](libraryscan::FileSummary summary) { Hand(std::move(summary)); });
    const libraryscan::ScanOutcome outcome = libraryscan::ScanLibrary(
        toRead, names ? *names : taglayout::DeclaredNameLookup(), {}, jobs, stop, sink);
    cancelled = outcome.Stopped;
  } catch (const std::bad_alloc&) {
    // What was scanned stays shown; the rest is given up as a cancelled scan is.
    cancelled = true;
  }
  emit Finished(cancelled || stop.stop_requested());
}

}  // namespace viewer
