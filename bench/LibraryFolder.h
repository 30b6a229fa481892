// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// Writes fileCount library songs (LibrarySongImage) under root, in folders of 1,000.
void WriteLibrary(const std::string& root, std::size_t fileCount);

}  // namespace bench
