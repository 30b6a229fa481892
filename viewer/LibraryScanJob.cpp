// SPDX-License-Identifier: MIT
#include "LibraryScanJob.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "DeclaredIDList.h"
#include "DeclaredNames.h"
#include "FolderWalk.h"
#include "LibraryScan.h"
#include "PathFolder.h"
#include "TagReader.h"

namespace viewer {
namespace {

constexpr int kScanNiceness = 10;

// The scan's threads read each file's texts as the list does, keeping their bytes, and hand
// the file to the pages. A thread takes a reader that none other is using, or makes one.
class JobSink : public libraryscan::ScanSink {
 public:
  JobSink(LibraryTextPages& pages, std::atomic<std::size_t>& done) : Pages(pages), Done(done) {}
  bool Admit(std::size_t) override { return true; }
  void Finished(std::size_t, libraryscan::ScannedFile file) override {
    ++Done;
    std::unique_ptr<tagread::TagReader> reader = TakeReader();
    tagread::RecordList records;
    tagread::ByteTextList texts;
    try {
      // A status other than 0 leaves what the list shows, which is what the summary keeps.
      reader->ReadTags(file.Summary.Path, records, texts);
    } catch (const std::system_error&) {
      // The layout has said why the file cannot be read; it shows no texts.
    }
    GiveBack(std::move(reader));
    Pages.Add(std::move(file.Summary), records, texts);
  }

 private:
  std::unique_ptr<tagread::TagReader> TakeReader() {
    {
      const std::lock_guard hold(Lock);
      if (!Idle.empty()) {
        std::unique_ptr<tagread::TagReader> reader = std::move(Idle.back());
        Idle.pop_back();
        return reader;
      }
    }
    return std::make_unique<tagread::TagReader>(tagread::DefaultDeclaredIDListPath(), tagread::OpenInputFileInSmallReads,
                                                tagread::BodyRead::ShownBytes, tagread::ListReload::WhenChanged);
  }
  void GiveBack(std::unique_ptr<tagread::TagReader> reader) {
    const std::lock_guard hold(Lock);
    Idle.push_back(std::move(reader));
  }

  LibraryTextPages& Pages;
  std::atomic<std::size_t>& Done;
  std::mutex Lock;
  std::vector<std::unique_ptr<tagread::TagReader>> Idle;
};

bool Unchanged(const libraryscan::FileSummary& known) {
  struct stat status {};
  return stat(known.Path.c_str(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) == known.Size &&
         status.st_mtim.tv_sec == known.ModifiedSeconds;
}

}  // namespace

LibraryScanJob::LibraryScanJob(std::string folder, std::vector<libraryscan::FileSummary> known, std::size_t jobs,
                               tagread::CodePageChoice choice, QObject* parent)
    : QObject(parent),
      Worker([this, folder = std::move(folder), known = std::move(known), jobs, choice](std::stop_token stop) mutable {
        Run(stop, std::move(folder), std::move(known), jobs, choice);
      }) {}

std::vector<libraryscan::FileSummary> LibraryScanJob::Take() {
  const std::lock_guard lock(Mutex);
  WakeUpPending = false;
  return std::exchange(Gathered, {});
}

std::vector<FolderPage> LibraryScanJob::TakePages() {
  const std::lock_guard lock(Mutex);
  return std::exchange(GatheredPages, {});
}

void LibraryScanJob::HandPage(FolderPage page) {
  const std::lock_guard lock(Mutex);
  GatheredPages.push_back(std::move(page));
}

void LibraryScanJob::Hand(libraryscan::FileSummary summary) {
  bool wake = false;
  {
    const std::lock_guard lock(Mutex);
    Gathered.push_back(std::move(summary));
    wake = !std::exchange(WakeUpPending, true);
  }
  if (wake) emit Ready();
}

void LibraryScanJob::Run(std::stop_token stop, std::string folder, std::vector<libraryscan::FileSummary> known,
                         std::size_t jobs, tagread::CodePageChoice choice) {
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
    // Files known and unchanged keep their summaries; the others are read. Under Auto a
    // folder's page is guessed over all its files, so a folder with a file to read is read whole.
    std::unordered_map<std::string_view, libraryscan::FileSummary*> byPath;
    for (libraryscan::FileSummary& summary : known) byPath.emplace(summary.Path, &summary);
    std::vector<libraryscan::FileSummary*> kept(entries.size(), nullptr);
    std::unordered_set<std::string> foldersToRead;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto found = byPath.find(entries[i].Path);
      if (found != byPath.end() && entries[i].Problem.empty() && Unchanged(*found->second))
        kept[i] = found->second;
      else if (choice.Auto)
        foldersToRead.insert(FolderOf(entries[i].Path));
    }
    libraryscan::ListEntries toRead;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (kept[i] != nullptr && !foldersToRead.contains(FolderOf(entries[i].Path))) {
        ++DoneFiles;
        Hand(std::move(*kept[i]));
      } else {
        toRead.push_back(std::move(entries[i]));
      }
    }
    std::unordered_map<std::string, std::size_t> folderFiles;
    for (const libraryscan::ListEntry& entry : toRead) ++folderFiles[FolderOf(entry.Path)];
    entries = {};
    known = {};
    const std::optional<taglayout::DeclaredNameLookup> names =
        taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
    LibraryTextPages pages(
        choice, std::move(folderFiles), [this](FolderPage page) { HandPage(std::move(page)); },
        [this](libraryscan::FileSummary summary) { Hand(std::move(summary)); });
    JobSink sink(pages, DoneFiles);
    const libraryscan::ScanOutcome outcome = libraryscan::ScanLibrary(
        toRead, names ? *names : taglayout::DeclaredNameLookup(), libraryscan::ScanChoice{.WithTexts = false}, jobs,
        stop, sink);
    // A cancelled scan shows the files it read, in what their folders gave.
    pages.Flush();
    cancelled = outcome.Stopped;
  } catch (const std::bad_alloc&) {
    // What was scanned stays shown; the rest is given up as a cancelled scan is.
    cancelled = true;
  }
  emit Finished(cancelled || stop.stop_requested());
}

}  // namespace viewer
