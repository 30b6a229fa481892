// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "TagRecord.h"

namespace bench {

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> Bytes;
  std::size_t Size = 0;
};

// The I/O floor: the whole file in a fresh buffer, read once, nothing else.
FileBytes ReadWholeFile(const std::string& path);

// The shown-bytes floor: what a listing has to read of the file and no more, the ID3v1 block
// and each frame's header and the first 1023 bytes of its body, in 4 KiB reads that follow
// the frames and jump past the rest of a larger body; no record, no text, no list of names.
// Returns the bytes read.
std::size_t ReadShownBytes(const std::string& path);

// How long the record floor's texts are.
enum class FloorTexts {
  // As long as the list shows them: "[v2.3]" and a name of the declared names' mean length
  // (20 characters), the body's first bytes up to the window's 1023 as the value. A name
  // that long needs a string's own allocation, as in every record of ReadTags.
  ShownLengths,
  // All five within a string's own storage: no text allocates at all.
  Short,
};

// The record floor: the file read once, and for each ID3v1 field and ID3v2 frame a record
// with five texts and its body bytes, appended by move; no text decoding and no name
// lookup. With ShownLengths this is the least work that holds what the list shows.
tagread::RecordList BuildFloorRecords(const std::string& path, FloorTexts texts);

}  // namespace bench
