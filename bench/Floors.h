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

// The record floor: the file read once, and for each ID3v1 field and ID3v2 frame a record
// with five short texts and its body bytes; no text decoding and no name lookup. This is
// the least work that holds what the list shows.
tagread::RecordList BuildFloorRecords(const std::string& path);

}  // namespace bench
