#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cli {

enum class ExportResult {
  Written,
  CannotOpen,   // no folder, no right to write, or the target is not a regular file
  WriteFailed,  // writing, syncing or replacing failed; the target is as it was
};

struct ExportOutcome {
  ExportResult Result;
  int Error;  // the errno of the failure; 0 when written or when the target's kind refused it
};

// Replaces the file at path by the bytes in one step: a temporary file in the same folder
// is written, synced and renamed over the target, so a failure leaves the old file or none.
// An existing target keeps its permission bits; a new one gets 0666 less the umask. A
// symbolic link is followed to the file it names.
ExportOutcome WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace cli
