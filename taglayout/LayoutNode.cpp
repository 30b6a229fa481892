// SPDX-License-Identifier: MIT
#include "LayoutNode.h"

namespace taglayout {

// Gives layout enums their output words and converts between nodes and paths, a path being child
// indices from the root down. SmallestNodeHolding builds from a file offset the kind of path that
// NodeAt follows back to a node in the same tree.
std::string_view KindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::File: return "file";
    case NodeKind::Id3v2: return "id3v2";
    case NodeKind::Header: return "header";
    case NodeKind::ExtendedHeader: return "extended-header";
    case NodeKind::Frame: return "frame";
    case NodeKind::Field: return "field";
    case NodeKind::Padding: return "padding";
    case NodeKind::Footer: return "footer";
    case NodeKind::Audio: return "audio";
    case NodeKind::Apev2: return "apev2";
    case NodeKind::Lyrics3: return "lyrics3";
    case NodeKind::Id3v1: return "id3v1";
    case NodeKind::Unknown: return "unknown";
    case NodeKind::More: return "more";
  }
  return "unknown";
}

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Fault: return "fault";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  return "fault";
}

const LayoutNode* NodeAt(const LayoutNode& root, std::span<const std::size_t> nodePath) {
  const LayoutNode* node = &root;
  for (const std::size_t index : nodePath) {
    // An empty path never gets here and yields the root itself.
    if (index >= node->Children.size()) return nullptr;
    node = &node->Children[index];
  }
  return node;
}

std::vector<std::size_t> SmallestNodeHolding(const LayoutNode& root, std::uint64_t offset) {
  std::vector<std::size_t> path;
  const LayoutNode* node = &root;
  for (;;) {
    const auto& children = node->Children;
    // Each child starts at or after the end of the one before, so only the last child that
    // starts at or before offset can hold it.
    std::size_t low = 0, high = children.size();
    // Children before low start at or before offset, those from high on start after it. With
    // children at 0, 10 and 50, offset 20 ends with low at 2, so child 1 is tried.
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (children[middle].Offset <= offset)
        low = middle + 1;
      else
        high = middle;
    }
    if (low == 0) return path;
    const LayoutNode& child = children[low - 1];
    // The search ensures child.Offset <= offset, so the subtraction cannot wrap. A child at 10 of
    // length 10 holds 19 but not 20; an empty child holds nothing.
    if (offset - child.Offset >= child.Length) return path;
    path.push_back(low - 1);
    node = &child;
  }
}

}  // namespace taglayout
