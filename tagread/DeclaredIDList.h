// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InputFile.h"

namespace tagread {

inline constexpr std::size_t kMaxDeclaredIDText = 7999;
inline constexpr std::size_t kMaxDeclaredName = 255;
inline constexpr const char* kDeclaredIDListName = "DeclaredIDList.txt";

// "DeclaredIDList.txt" beside the running executable.
std::string DefaultDeclaredIDListPath();

// The declared frame names: the list file's text, indexed by frame ID.
class DeclaredIDList {
 public:
  explicit DeclaredIDList(std::string path = DefaultDeclaredIDListPath(), InputFileOpener opener = OpenInputFile);

  // Reads the list file again. False when it cannot be opened; the text and names read
  // before then stay.
  bool Load();

  // As Load, but the file is read only when a stat finds it changed since the last load: its
  // device, inode, size, modification or change time. A file modified within the last two
  // seconds is read every time, as a change within one tick of its clock keeps its times;
  // a settled one is stat'ed at most once a second, so an edit is seen within a second.
  bool LoadWhenChanged();

  // The declared name of the four-character id, or "(Unknown ID)".
  std::string_view Name(std::string_view id) const;

  // What the list file's text mode delivers: at most 7999 characters, CR LF as LF.
  const std::string& Text() const { return ListText; }

 private:
  void Index();
  std::size_t FindSlot(std::uint32_t key) const;

  struct FileIdentity {
    std::uint64_t Device, Inode;
    std::int64_t Size, ModifiedSeconds, ModifiedNanoseconds, ChangedSeconds, ChangedNanoseconds;
    bool operator==(const FileIdentity&) const = default;
  };

  std::string Path;
  InputFileOpener Opener;
  std::optional<FileIdentity> LoadedFile;  // what the text was read from, when known and settled
  std::chrono::steady_clock::time_point CheckedAt;  // the last stat of a settled file
  std::string ListText;
  // The first line of each ID, found by open addressing; the same answers as scanning the
  // text line by line. Each slot names a run of Names; a Key of 0 marks a free slot, since
  // an ID never holds a NUL.
  struct NameSlot {
    std::uint32_t Key = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
  };
  std::vector<NameSlot> NameSlots;
  std::string Names;
};

}  // namespace tagread
