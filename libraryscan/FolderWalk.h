// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "ListEntry.h"

namespace libraryscan {

struct WalkChoice {
  bool FollowLinks = false;  // symbolic links to folders are walked too
  bool AllFiles = false;     // every regular file, not only those named *.mp3 in any case
  std::size_t Threads = 1;   // folders read at once
};

// True when path names a folder, through symbolic links.
bool IsFolder(const std::string& path);

// Appends the files of the folder and of every folder inside it, depth first, each folder's
// names in byte order, whatever the number of threads. Only regular files are listed; a link to a folder is walked only
// with FollowLinks, and a folder already being walked further up never again. A folder
// that cannot be read, or is met again, becomes an entry with its problem.
void AppendFolderFiles(const std::string& folder, const WalkChoice& choice, ListEntries& entries);

// The named entries in their order, each one that names a folder (through links) replaced by
// the files AppendFolderFiles lists for it, and one with a problem kept as it is. The folders
// of all are read by the threads together.
ListEntries ExpandFolders(ListEntries named, const WalkChoice& choice);

}  // namespace libraryscan
