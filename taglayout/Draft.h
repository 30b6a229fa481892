// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ChildStream.h"
#include "LayoutNode.h"

namespace taglayout {

// A node being built with the findings about it and below it, their paths relative to it.
// Its value, its children and the details they point at go into store; its bytes view into
// the store's bytes.
//
// Past the store's ShownSiblings children, consecutive children of one kind fold into one
// More node that counts them; findings about them become one finding per kind at the More
// node, with the number of copies. So what a node holds stays bounded whatever the file.
struct Draft {
  LayoutStore* Store;
  LayoutNode Node;
  std::vector<Finding> Findings;
  ChildStream Stream;  // what a streamed layout lets go of; nothing otherwise

  Draft(LayoutStore& store, NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
        std::string_view value = {});

  std::uint64_t End() const { return Node.Offset + Node.Length; }

  // A finding about this node.
  void Flag(FindingKind kind, std::string text) {
    Findings.push_back({kind.Name, kind.Level, Node.Offset, NewPath(), std::move(text)});
  }

  // A finding about the child at index; about a folded child, counted at its More node.
  void FlagChild(std::size_t index, FindingKind kind, std::string text);

  // Whether the next child, of kind, will be folded rather than shown.
  bool Folds(NodeKind kind) const;

  // How many children of kind, one after the other from here, fold for certain: 0 when the
  // next one shows, or when the store has them built one by one (see LayoutStore).
  std::uint64_t FoldingRun(NodeKind kind) const;

  // Counts count children of kind that lie one after the other over [offset, end), as adding
  // them one by one would; FoldingRun must allow them. The More node's index.
  std::size_t FoldRun(NodeKind kind, std::uint64_t count, std::uint64_t offset, std::uint64_t end);

  // Counts the findings times over at the More node at index, as adopting that many folded
  // children holding them would.
  void CountFindings(std::size_t index, std::span<const Finding> findings, std::uint64_t times);

  // The index of the More node that takes the folded children now; nullopt between runs.
  std::optional<std::size_t> TrailingMore() const {
    return MoreIndex == kNoMore ? std::nullopt : std::optional<std::size_t>(MoreIndex);
  }

  // Appends a child built in place, in the store's memory; its index (the More node's for a
  // folded child).
  std::size_t Add(NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
                  std::string_view value = {});

  // Appends a drafted child and takes over its findings; its index, as Add gives it.
  std::size_t Adopt(Draft&& child);

  // For a node whose builder bounds its children itself (the audio lays out its frames a
  // thousand at a time and counts the rest in a More node of its own): none fold here.
  void KeepEveryChild() {
    ShownSiblings = static_cast<std::size_t>(-1);
    ShowFrom = 0;
  }

  // Gives the last More node its label ("2,096,152 more values"); call once the node has
  // all its children. Adopt does it for the child it takes.
  void Finish();

 private:
  friend class ChildStream;

  // A node's every field but its children, its bytes viewed in the store.
  void Fill(LayoutNode& node, NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
            std::string_view value) const;

  // Counts a shown child against the nodes that inflated fields may still show.
  void CountShown() const;

  // Counts a folded child of kind over [offset, offset + length) in the trailing More node;
  // the More node's index.
  std::size_t FoldIn(NodeKind kind, std::uint64_t offset, std::uint64_t length);

  // Labels the trailing More node by what it counts; from here on a folded child starts another.
  void CloseMore();

  // Counts a finding at the More node at index, beside the others of its kind there.
  void CountAt(std::size_t index, std::string_view kind, Severity level, std::string&& text, std::uint64_t count);

  // Room for the indices that the adopting parents put in front, so none has to move it.
  static std::vector<std::size_t> NewPath() {
    std::vector<std::size_t> path;
    path.reserve(kPathRoom);
    return path;
  }
  static constexpr std::size_t kPathRoom = 4;
  static constexpr std::size_t kNoMore = static_cast<std::size_t>(-1);

  std::uint64_t ChildCount = 0;     // children met, folded ones included
  std::uint64_t ShowFrom = 0;       // children before this one fold (see FoldWindow)
  std::size_t ShownSiblings;        // children shown one by one, from ShowFrom on
  std::size_t MoreIndex = kNoMore;  // the trailing More node, while it takes the children
  NodeKind MoreKind = NodeKind::More;
  bool MoreMixed = false;           // its children are of more than one kind
};

// While a child is built that its parent will fold (or, streamed, let go of once written),
// the child's nodes and details take memory of their own, freed when the scope ends; so a
// folded run costs no memory however long it is. Declare it before the child's Draft, so that the Draft goes first.
class FoldScope {
 public:
  FoldScope(const Draft& parent, NodeKind childKind);
  ~FoldScope();
  FoldScope(const FoldScope&) = delete;
  FoldScope& operator=(const FoldScope&) = delete;

 private:
  LayoutStore& Store;
  bool Active;
  std::pmr::memory_resource* Previous;
  std::size_t FrameCount;
  std::size_t PictureCount;
  std::pmr::monotonic_buffer_resource Scratch;
};

// While the fields of a compressed frame of storedLength bytes are laid out, the nodes they
// and their children show are held to storedLength; an inner compressed frame shares the
// bound of the outermost one. A layout that folds nothing is not bounded.
class InflatedFieldsScope {
 public:
  InflatedFieldsScope(LayoutStore& store, std::uint64_t storedLength);
  ~InflatedFieldsScope();
  InflatedFieldsScope(const InflatedFieldsScope&) = delete;
  InflatedFieldsScope& operator=(const InflatedFieldsScope&) = delete;

 private:
  LayoutStore& Store;
  bool Active;
};

}  // namespace taglayout
