// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "CodePageChoice.h"
#include "FileSummary.h"
#include "LibraryTextPages.h"
#include "ListEntry.h"

namespace viewer {

// Folders beyond this many are not watched one by one: a change in them is noticed only
// where it reaches a watched one.
inline constexpr std::size_t kWatchedFolders = 1024;

// A folder walked and its files scanned off the GUI thread, their texts in the chosen code
// page or, under Auto, in one page guessed for each folder (see LibraryTextPages). The
// summaries are handed over in batches: the scan wakes the GUI thread once for whatever
// gathered since it last took them, so the event loop sees at most one wake-up in flight
// however fast files come.
class LibraryScanJob : public QObject {
  Q_OBJECT

 public:
  // known: files scanned before in the same choice, by path, whose size and modification
  // time still match are taken over as they are, without reading them again.
  LibraryScanJob(std::string folder, std::vector<libraryscan::FileSummary> known, std::size_t jobs,
                 tagread::CodePageChoice choice, QObject* parent = nullptr);

  // Ends the scan after the files being read; Finished follows.
  void Cancel() { Worker.request_stop(); }

  // The summaries gathered since the last call, in the order they were finished.
  std::vector<libraryscan::FileSummary> Take();
  // The folders' pages settled since the last call; a folder's comes before its files do.
  std::vector<FolderPage> TakePages();

  std::size_t Total() const { return TotalFiles; }  // 0 until Walked
  // The folder and the folders that hold its files, for a watch on them; read once
  // Finished has come. At most kWatchedFolders.
  const std::vector<std::string>& Folders() const { return WalkedFolders; }
  std::size_t Done() const { return DoneFiles; }

 signals:
  // The folder was walked: Total() files are to be scanned.
  void Walked();
  // Summaries are ready for Take.
  void Ready();
  // The scan ended, whole or cancelled; the last Ready comes before it.
  void Finished(bool cancelled);

 private:
  void Run(std::stop_token stop, std::string folder, std::vector<libraryscan::FileSummary> known, std::size_t jobs,
           tagread::CodePageChoice choice);
  void Hand(libraryscan::FileSummary summary);
  void HandPage(FolderPage page);

  std::atomic<std::size_t> TotalFiles{0};
  std::atomic<std::size_t> DoneFiles{0};
  std::mutex Mutex;
  std::vector<libraryscan::FileSummary> Gathered;
  std::vector<FolderPage> GatheredPages;
  std::vector<std::string> WalkedFolders;  // written by the worker before Finished
  bool WakeUpPending = false;  // under Mutex
  // Last: it starts once the rest is in place, and its end (stopped, then joined, as a
  // jthread ends) comes first, after the files being read.
  std::jthread Worker;
};

}  // namespace viewer
