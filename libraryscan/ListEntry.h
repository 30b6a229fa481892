// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace libraryscan {

// One place in the listing's order: a file to read, or a path that could not be walked or
// read as a list of paths, reported there instead.
struct ListEntry {
  std::string Path;
  std::string Problem;  // empty for a file to read; else the text after "PATH: "
};

using ListEntries = std::vector<ListEntry>;

}  // namespace libraryscan
