// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "ListEntry.h"

namespace libraryscan {

// The paths of a list's text, each ended by separator (the last may lack it); empty ones
// are skipped, every other byte is kept as it is.
void AppendListedPaths(std::string_view text, char separator, ListEntries& entries);

// Appends the paths listed in the file at path ("-" is stdin), or one entry with the
// reason it could not be read.
void AppendPathList(const std::string& path, char separator, ListEntries& entries);

}  // namespace libraryscan
