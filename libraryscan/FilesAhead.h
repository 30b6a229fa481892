// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "InputFile.h"
#include "ListEntry.h"

namespace libraryscan {

// Opens files a little before they are read and asks the kernel to start reading the bytes
// a listing takes first, the start and the ID3v1 block, when they are not cached already,
// so that a cold disk serves many files at once while one is being read. The read then
// takes the open file over, and with it the ID3v1 block when the look at the page cache
// found it there: asking ahead costs a warm file no system call that its read would not
// make.
class FilesAhead {
 public:
  static constexpr std::size_t kID3v1Size = 128;

  FilesAhead(const ListEntries& entries, tagread::BufferFills fills);
  FilesAhead(const FilesAhead&) = delete;
  FilesAhead& operator=(const FilesAhead&) = delete;
  ~FilesAhead();

  // Opens entry index and gives the advice, when it is a regular file and not taken yet.
  void Prepare(std::size_t index);

  // The file prepared for entry index, or nullptr when none was, for the read to open it.
  std::unique_ptr<tagread::InputFile> Take(std::size_t index);

 private:
  // Fd is kNotOpened, kTaken or the open file, whose Length and LastBytes are set before Fd is.
  struct Opened {
    std::atomic<int> Fd;
    std::uint64_t Length = 0;
    std::unique_ptr<std::array<std::uint8_t, kID3v1Size>> LastBytes;  // when they were cached
  };

  const ListEntries& Entries;
  tagread::BufferFills Fills;
  std::vector<Opened> Files;  // one per entry
};

}  // namespace libraryscan
