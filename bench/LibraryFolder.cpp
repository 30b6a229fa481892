// SPDX-License-Identifier: MIT
#include "LibraryFolder.h"

#include <cstdio>
#include <filesystem>

#include "BenchFolder.h"
#include "BenchImages.h"

namespace bench {

// Lays out numbered songs in numbered folders, creating each folder, and root with it, just before
// its first file; a count of 0 creates nothing.
void WriteLibrary(const std::string& root, std::size_t fileCount) {
  constexpr std::size_t kFolderFiles = 1000;
  std::string folder;
  for (std::size_t i = 0; i < fileCount; ++i) {
    char name[32];
    if (i % kFolderFiles == 0) {
      std::snprintf(name, sizeof name, "/folder-%03zu", i / kFolderFiles);
      folder = root + name;
      std::filesystem::create_directories(folder);
    }
    // Song 2345 goes to folder-002 as song-0345.mp3.
    std::snprintf(name, sizeof name, "/song-%04zu.mp3", i % kFolderFiles);
    WriteFileBytes(folder + name, LibrarySongImage(i));
  }
}

}  // namespace bench
