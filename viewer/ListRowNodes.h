// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "LayoutNode.h"
#include "TagRecord.h"

namespace viewer {

// Where each row of the list lies in the file the layout was made of: an ID3v1 row at its
// field, a frame row at its frame header. The list walks frames back to back from the
// first one after the tag's headers, so the offsets follow from the declared sizes alone.
std::vector<std::uint64_t> ListRowOffsets(const tagread::RecordList& records, const taglayout::Layout& layout);

// The node a row selects: the frame that holds the offset, else the smallest node there.
std::vector<std::size_t> RowNodePath(const taglayout::Layout& layout, std::uint64_t rowOffset);

}  // namespace viewer
