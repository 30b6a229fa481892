// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "LayoutNode.h"
#include "TagRecord.h"

namespace viewer {

// Where each row of the list lies in the file the layout was made of: an ID3v1 row at its
// field, a frame row at its frame header. The list walks frames back to back from the
// first one after the tag's headers, so the offsets follow from the declared sizes alone.
// Only every kStride-th row's place is kept and the rows between are walked from it, so a
// list of millions of rows costs a few kilobytes here.
class ListRowPlaces {
 public:
  ListRowPlaces() = default;
  // The records stay alive, their sizes unchanged, as long as this.
  ListRowPlaces(const tagread::RecordList& records, const taglayout::Layout& layout);

  std::size_t RowCount() const { return Records != nullptr ? Records->size() : 0; }

  // The offset of row, which is below RowCount.
  std::uint64_t OffsetOf(std::size_t row) const;

  // The first row at offset; nullopt when none lies there.
  std::optional<std::size_t> RowAt(std::uint64_t offset) const;

  static constexpr std::size_t kStride = 256;

 private:
  const tagread::RecordList* Records = nullptr;
  std::uint64_t Id3v1Block = 0;
  std::vector<std::uint64_t> NextFrames;  // where the next frame row lies, at every kStride-th row
  std::vector<std::size_t> Id3v1Rows;     // the rows of ID3v1 fields, a handful at most
};

// The node a row selects: the frame that holds the offset, else the smallest node there.
std::vector<std::size_t> RowNodePath(const taglayout::Layout& layout, std::uint64_t rowOffset);

}  // namespace viewer
