// SPDX-License-Identifier: MIT
#include "ListRowNodes.h"

#include <charconv>
#include <string_view>

#include "ListWalk.h"

namespace viewer {
namespace {

constexpr std::uint64_t kId3v1Size = 128;
constexpr std::uint64_t kFrameHeaderSize = 10;

struct Id3v1Field {
  std::string_view TagName;
  std::uint64_t Offset;  // in the 128-byte block
};
constexpr Id3v1Field kId3v1Fields[] = {{"[v1]title", 3},    {"[v1]artist", 33},  {"[v1]album", 63},
                                       {"[v1]year", 93},     {"[v1]comment", 97}, {"[v1]track", 126},
                                       {"[v1]genre", 127}};

std::uint64_t Id3v1FieldOffset(std::string_view tagName) {
  for (const Id3v1Field& field : kId3v1Fields)
    if (field.TagName == tagName) return field.Offset;
  return 0;
}

std::uint64_t DeclaredSize(const std::string& sizeText) {
  std::uint64_t size = 0;
  std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  return size;
}

}  // namespace

std::vector<std::uint64_t> ListRowOffsets(const tagread::RecordList& records, const taglayout::Layout& layout) {
  const std::uint64_t fileLength = layout.Root.Length;
  const std::uint64_t id3v1Block = fileLength >= kId3v1Size ? fileLength - kId3v1Size : 0;
  // The list takes its frames as its own walk finds them, which the tag's nodes need not show.
  std::uint64_t frame = taglayout::ListFirstFrame(layout.Store->Bytes).value_or(0);
  std::vector<std::uint64_t> offsets;
  offsets.reserve(records.size());
  for (const tagread::TagRecord& record : records) {
    if (record.TagID.empty()) {
      offsets.push_back(id3v1Block + Id3v1FieldOffset(record.TagName));
    } else {
      offsets.push_back(frame);
      frame += kFrameHeaderSize + DeclaredSize(record.Size);
    }
  }
  return offsets;
}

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
