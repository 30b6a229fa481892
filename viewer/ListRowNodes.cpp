// SPDX-License-Identifier: MIT
#include "ListRowNodes.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "ListWalk.h"

namespace viewer {
namespace {

// These functions translate between rows of the tag list and places in the file, so that a row and
// a layout node can find each other. The ListRowPlaces constructor walks the records once and
// keeps a frame offset at every kStride-th row; OffsetOf and RowAt walk on from the nearest kept
// one. All three must step over frames by the same sum, header plus declared size, or their
// offsets drift apart. RowNodePath then turns an offset into a path in the layout tree.
constexpr std::uint64_t kId3v1Size = 128;
constexpr std::uint64_t kFrameHeaderSize = 10;

struct Id3v1Field {
  std::string_view TagName;
  std::uint64_t Offset;  // in the 128-byte block
};
// The names must equal the records' TagName exactly. The track byte at 126 is the last of the 30
// bytes that begin with the comment at 97.
constexpr Id3v1Field kId3v1Fields[] = {{"[v1]title", 3},    {"[v1]artist", 33},  {"[v1]album", 63},
                                       {"[v1]year", 93},     {"[v1]comment", 97}, {"[v1]track", 126},
                                       {"[v1]genre", 127}};

// An unknown name gives 0, the start of the block.
std::uint64_t Id3v1FieldOffset(std::string_view tagName) {
  for (const Id3v1Field& field : kId3v1Fields)
    if (field.TagName == tagName) return field.Offset;
  return 0;
}

// Reads the leading decimal digits, so "35 x" gives 35. Text without leading digits, or a number
// too large for 64 bits, leaves 0.
std::uint64_t DeclaredSize(const std::string& sizeText) {
  std::uint64_t size = 0;
  std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  return size;
}

}  // namespace

// An empty TagID marks an ID3v1 row, which does not move the frame offset. With the first frame at
// 10 and sizes 20 and 5, the frames lie at 10 and 40, and the next would lie at 55. The place is
// stored before its row is counted, so it holds even when that row is an ID3v1 one.
ListRowPlaces::ListRowPlaces(const tagread::RecordList& records, const taglayout::Layout& layout)
    : Records(&records) {
  const std::uint64_t fileLength = layout.Root.Length;
  Id3v1Block = fileLength >= kId3v1Size ? fileLength - kId3v1Size : 0;
  // The list takes its frames as its own walk finds them, which the tag's nodes need not show.
  std::uint64_t frame = taglayout::ListFirstFrame(layout.Store->Bytes).value_or(0);
  NextFrames.reserve(records.size() / kStride + 1);
  for (std::size_t row = 0; row < records.size(); ++row) {
    if (row % kStride == 0) NextFrames.push_back(frame);
    const tagread::TagRecord& record = records[row];
    if (record.TagID.empty())
      Id3v1Rows.push_back(row);
    else
      frame += kFrameHeaderSize + DeclaredSize(record.Size);
  }
}

// Row 600 starts from entry 2, the place kept for row 512, and adds the frames of rows 512 to 599;
// at most 255 rows are walked.
std::uint64_t ListRowPlaces::OffsetOf(std::size_t row) const {
  const tagread::TagRecord& record = (*Records)[row];
  if (record.TagID.empty()) return Id3v1Block + Id3v1FieldOffset(record.TagName);
  std::uint64_t frame = NextFrames[row / kStride];
  for (std::size_t before = row - row % kStride; before < row; ++before)
    if (!(*Records)[before].TagID.empty()) frame += kFrameHeaderSize + DeclaredSize((*Records)[before].Size);
  return frame;
}

// An ID3v1 field and a frame may share an offset, so the ID3v1 match is only a candidate: the
// frame walk goes on while its rows come before it, and the lower row wins.
std::optional<std::size_t> ListRowPlaces::RowAt(std::uint64_t offset) const {
  std::optional<std::size_t> found;
  for (const std::size_t row : Id3v1Rows) {
    if (Id3v1Block + Id3v1FieldOffset((*Records)[row].TagName) == offset) {
      found = row;
      break;
    }
  }
  // Frame rows lie at increasing offsets: the one at offset follows the last kept place
  // that is not beyond it, within a stride.
  const auto after = std::upper_bound(NextFrames.begin(), NextFrames.end(), offset);
  // No kept place is at or before the offset, which also covers a default-made object, whose
  // Records is null.
  if (after == NextFrames.begin()) return found;
  const std::size_t first = static_cast<std::size_t>(after - NextFrames.begin() - 1) * kStride;
  std::uint64_t frame = NextFrames[first / kStride];
  for (std::size_t row = first; row < RowCount() && frame <= offset && (!found || row < *found); ++row) {
    const tagread::TagRecord& record = (*Records)[row];
    if (record.TagID.empty()) continue;
    if (frame == offset) return row;
    frame += kFrameHeaderSize + DeclaredSize(record.Size);
  }
  return found;
}

// Cuts the path after its deepest frame: if {0, 3, 1} passes a frame at {0, 3}, the result is {0,
// 3}. Without a frame the whole path stays.
std::vector<std::size_t> RowNodePath(const taglayout::Layout& layout, std::uint64_t rowOffset) {
  std::vector<std::size_t> path = taglayout::SmallestNodeHolding(layout.Root, rowOffset);
  const taglayout::LayoutNode* node = &layout.Root;
  std::size_t frameDepth = 0;
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    node = &node->Children[path[depth]];
    if (node->Kind == taglayout::NodeKind::Frame) frameDepth = depth + 1;
  }
  if (frameDepth > 0) path.resize(frameDepth);
  return path;
}

}  // namespace viewer
