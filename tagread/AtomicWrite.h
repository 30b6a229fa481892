// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagread {

enum class WriteResult {
  Written,
  CannotOpen,   // no folder, no right to write, or the target is not a regular file
  WriteFailed,  // writing, syncing or replacing failed; the target is as it was
};

struct WriteOutcome {
  WriteResult Result;
  int Error;  // the errno of the failure; 0 when written or when the target's kind refused it
};

// Replaces the file at path by bytes in one step: a temporary file in the same folder is
// written whole, synced and renamed over the target, and the folder is synced, so a failure
// or a crash leaves the old file or none, never a part. A target that exists but is not a
// regular file, or that the user may not write, is refused and left as it is. An existing
// target keeps its permission bits; a new one gets newFileMode, or without one 0666 less the
// umask, which the kernel applies as it creates the file. A symbolic link is followed
// to the file it names. Every byte is written or the outcome is WriteFailed. keep, when
// given, is asked once the bytes are written and synced, before the rename: false leaves the
// target as it was, and the outcome is WriteFailed with ECANCELED (bytes read from a mapping
// whose file was cut meanwhile are not the file's).
WriteOutcome WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                 std::optional<mode_t> newFileMode = std::nullopt,
                                 const std::function<bool()>& keep = {});

// The same for a whole text, as a settings file is written.
WriteOutcome WriteFileAtomically(const std::string& path, std::string_view text,
                                 std::optional<mode_t> newFileMode = std::nullopt);

}  // namespace tagread
