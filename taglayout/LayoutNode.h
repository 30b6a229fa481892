// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FindingKind.h"
#include "NodeMemory.h"

namespace taglayout {

// What a node is. Every byte of a file belongs to a node of the root's children.
enum class NodeKind {
  File,            // the root: the whole file
  Id3v2,           // one ID3v2 tag, header to footer
  Header,          // a tag header, or the first MPEG frame header of the audio
  ExtendedHeader,
  Frame,
  Field,           // one field of a frame, a header or a block
  Padding,
  Footer,
  Audio,
  Apev2,
  Lyrics3,
  Id3v1,
  Unknown,         // bytes that belong to nothing, or that the walk could not read
  More,            // consecutive siblings folded into one node, expanded on demand
};

// The name a node's kind has in the output: "file", "id3v2", "extended-header", ...
std::string_view KindName(NodeKind kind);

// What a frame header says, beside the node that holds the frame.
struct FrameDetails {
  std::string ID;                  // three characters in ID3v2.2, else four
  // From the declared list, viewing into the names that the lookup keeps; empty for an
  // ID3v2.2 frame. A view, so that 100,000 frames do not copy their names.
  std::string_view DeclaredName;
  std::uint32_t DeclaredSize = 0;  // as the header gives it, before any bound
  std::uint16_t FlagBytes = 0;     // status byte, then format byte; 0 in ID3v2.2
  std::vector<std::string> Flags;  // the set flags by name, in bit order
};

// A picture's format and pixel size, from its first bytes alone.
struct PictureDetails {
  std::string Format;  // "JPEG", "PNG", "GIF"; empty when the bytes are none of them
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  bool Decoded = false;  // false: the format or its pixel size could not be read
};

// One stretch of the file. Offset and Length are in the file; a node always lies inside its
// parent and the file, and its children are in order and do not overlap. Its value and
// children are held in the memory of its layout (see LayoutStore).
struct LayoutNode {
  explicit LayoutNode(std::pmr::memory_resource* memory) : Value(memory), Children(memory) {}

  NodeKind Kind = NodeKind::Unknown;
  // A frame's is its ID; its declared name is in Frame. Labels are mostly short enough to
  // be held inside the string itself, so they stay out of the layout's memory.
  std::string Label;
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
  std::pmr::string Value;              // the decoded value in UTF-8; empty where none applies
  std::span<const std::uint8_t> Bytes; // the stored bytes: a view into the laid-out bytes
  std::uint64_t FoldedCount = 0;       // for a More node: how many siblings it stands for
  // The bytes once unsynchronisation is undone, where the node's stored bytes carry it;
  // empty otherwise. Fields of such a node are decoded from these.
  std::vector<std::uint8_t> DecodedBytes;
  // Held by the layout's store, so that the many nodes without them stay small.
  const FrameDetails* Frame = nullptr;      // for a Frame node
  const PictureDetails* Picture = nullptr;  // for the image field of a picture frame
  std::pmr::vector<LayoutNode> Children;
};

// What a careful reader would flag, at the node it concerns.
struct Finding {
  std::string_view Kind;  // a word of the kinds catalogue, never freed
  Severity Level = Severity::Fault;
  std::uint64_t NodeOffset = 0;
  // Child indices from the root down to the node; empty for the root itself.
  std::vector<std::size_t> NodePath;
  std::string Text;
  // How many times it was found: the copies inside a folded run of siblings are counted in
  // one finding at the More node, one finding for each kind.
  std::uint64_t Count = 1;
};

// Siblings shown one by one; the consecutive siblings after them fold into one More node.
inline constexpr std::size_t kShownSiblings = 1000;
// Children of a kind other than the folded run's still show after it, up to this many
// children in all; past it every further child folds too.
inline constexpr std::size_t kMostChildren = kShownSiblings + 24;

// A parent whose children from First on show, the first ShownSiblings of them one by one:
// how a folded node is expanded. The parent is known by its kind and offset.
struct FoldWindow {
  NodeKind ParentKind = NodeKind::File;
  std::uint64_t ParentOffset = 0;
  std::uint64_t First = 0;
};

struct LayoutProgress;

// What a layout's nodes refer to: the laid-out bytes that they view, the memory that they
// keep their values and children in, and the details that frame and picture nodes point at.
// The memory is freed all together.
struct LayoutStore {
  explicit LayoutStore(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}

  std::span<const std::uint8_t> Bytes;
  NodeMemory Memory;
  // Where new nodes take their memory: Memory, or while a child is built only to be folded,
  // memory of its own that is freed once it is (see FoldScope).
  std::pmr::memory_resource* NodeResource = &Memory;
  // Not in Memory: the details of a folded frame are given back and their room reused.
  std::deque<FrameDetails> Frames;
  std::deque<PictureDetails> Pictures;
  // Siblings shown one by one before the rest fold, and the parents shown from further on.
  std::size_t ShownSiblings = kShownSiblings;
  std::vector<FoldWindow> Windows;
  std::size_t InflatedBytes = 0;  // what compressed frames inflated to, all held to one cap
  // While a compressed frame's fields are laid out, the nodes they may still show: a few
  // stored bytes that inflate to thousands of values show no more nodes than stored bytes,
  // and the rest fold (see InflatedFieldsScope). kNoNodeLimit otherwise.
  std::uint64_t InflatedNodesLeft = kNoNodeLimit;
  // Whether the folded children that nothing would be said of, or that repeat the one before,
  // are counted without being built; false builds each one, to check that both agree.
  bool CountFoldedRuns = true;
  static constexpr std::uint64_t kNoNodeLimit = static_cast<std::uint64_t>(-1);
  // Where a layout on a thread of its own tells how far it has come; none for most.
  LayoutProgress* Progress = nullptr;
  // In a streamed layout, the children that each node keeps whole; those after them are let
  // go of as they are done (see ChildStream). kNotStreamed in a layout held whole.
  std::size_t KeptChildren = kNotStreamed;
  static constexpr std::size_t kNotStreamed = static_cast<std::size_t>(-1);
};

// The layout of one file's bytes. It moves with its store; it is not assigned, since its
// nodes' memory would stay with the layout it replaced.
struct Layout {
  explicit Layout(std::span<const std::uint8_t> bytes)
      : Store(std::make_unique<LayoutStore>(bytes)), Root(&Store->Memory) {}
  Layout(Layout&&) = default;
  Layout& operator=(Layout&&) = delete;

  std::unique_ptr<LayoutStore> Store;  // first, so that it outlives the nodes
  LayoutNode Root;
  std::vector<Finding> Findings;  // in the order of the nodes they point at
};

// The node that NodePath names inside root; nullptr when the path leads nowhere.
const LayoutNode* NodeAt(const LayoutNode& root, std::span<const std::size_t> nodePath);

// The path of the smallest node holding the byte at offset; empty (the root) when no child
// holds it, and for an offset outside the root.
std::vector<std::size_t> SmallestNodeHolding(const LayoutNode& root, std::uint64_t offset);

}  // namespace taglayout
