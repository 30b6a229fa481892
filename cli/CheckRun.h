// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "ListEntry.h"
#include "OutputChannel.h"

namespace cli {

struct CheckOutcome {
  bool AnyFault = false;      // some file has a fault, or could not be read
  bool OutputFailed = false;  // stdout could not be written; the run stopped
};

// Checks the entries with jobs threads: each file's findings in the entries' order, as text
// or JSON lines, then the summary of the whole run.
CheckOutcome RunCheck(const libraryscan::ListEntries& entries, bool json, std::size_t jobs,
                      libraryscan::OutputChannel& text, libraryscan::OutputChannel& messages);

}  // namespace cli
