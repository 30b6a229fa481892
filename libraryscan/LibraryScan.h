// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <stop_token>

#include "FileScanner.h"
#include "ListEntry.h"

namespace libraryscan {

// Where a scan hands its files. Both are called from the scan's threads, any number at once.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // Called before entry index is read; false ends the scan (a writer that failed, say).
  // A sink that hands files on in order waits here for room.
  virtual bool Admit(std::size_t index) = 0;
  // Each admitted entry once, in any order.
  virtual void Finished(std::size_t index, ScannedFile file) = 0;
};

struct ScanOutcome {
  std::size_t Scanned = 0;  // entries handed to the sink
  bool Stopped = false;     // cancelled, or refused by the sink, before the last entry
};

// Scans the entries with jobs threads (the calling one among them). Stopping the token
// ends the scan after the files being read; entries not yet begun are never handed on.
ScanOutcome ScanLibrary(const ListEntries& entries, const taglayout::DeclaredNameLookup& names, ScanChoice choice,
                        std::size_t jobs, std::stop_token stop, ScanSink& sink);

// One thread per core this process may use.
std::size_t DefaultJobs();

}  // namespace libraryscan
