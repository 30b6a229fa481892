// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "FileLister.h"
#include "ListEntry.h"
#include "OutputChannel.h"

namespace cli {

struct ListingOutcome {
  bool AllRead = true;        // every entry was a file read with status 0
  bool OutputFailed = false;  // stdout could not be written; the run stopped
};

// The threads a listing of files entries takes when -j does not say: one per 100 files, at
// least 4, at most cores. On fewer files more threads cost more to start and to keep in
// turn than they read.
std::size_t DefaultListingJobs(std::size_t files, std::size_t cores);

// Lists the entries with jobs threads (the calling one among them), each file's output in
// the entries' order. Files a little ahead of those being read are asked of the kernel
// already, so that a cold disk serves many of them at once.
ListingOutcome RunListing(const libraryscan::ListEntries& entries, const ListingFormat& format, std::size_t jobs,
                          libraryscan::OutputChannel& text, libraryscan::OutputChannel& messages);

}  // namespace cli
