// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace readerviews {

// Debian's own interpreter: the first python3 on PATH may lack Debian's modules.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Runs mutagen in Debian's python3, in place of the calling process: mutagen.File with its
// easy keys, the first comment and the pictures of the ID3 tag, and the length. It prints
// the same object as a reader child does, or {"not_installed": true}. The path is an
// argument of the script, never part of its code. Returns only when exec fails.
int ExecMutagen(const std::string& path);

}  // namespace readerviews
