// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "FileMapping.h"
#include "LayoutNode.h"
#include "LayoutProgress.h"
#include "NodeSink.h"

namespace taglayout {

// The declared name of a four-character frame ID, as the list names it. The names it gives
// must outlive every layout made with it: frames view into them.
using DeclaredNameLookup = std::function<std::string_view(std::string_view id)>;

// A file's mapping and its layout, whose nodes view into the mapping.
struct FileLayout {
  FileMapping Mapping;
  taglayout::Layout Layout;
};

// Lays out bytes that stay alive and unchanged as long as the layout: every node's Bytes
// views into them. Nothing outside bytes is read; the same bytes give the same layout. The
// texts stored byte for byte (ID3v1 fields, frame texts of encoding 0) are decoded with page.
Layout LayOut(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
              tagread::CodePage page = tagread::CodePage());

// How far a layout folds: Folded shows a thousand siblings in a row and counts the rest in
// a More node; Whole shows every node (as many as the file makes). FoldedOneByOne is Folded
// with every folded child built before it is counted, as a check of Folded's quicker count.
enum class Folding { Folded, Whole, FoldedOneByOne };

// Lays out as LayOut does, folding as folding says, and showing the children of the parents
// that windows name from their window's First on. With progress, tells there how far it has
// come, and throws LayoutCancelled soon after it is cancelled.
Layout LayOutFolding(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
                     tagread::CodePage page, Folding folding, std::span<const FoldWindow> windows = {},
                     LayoutProgress* progress = nullptr);

// Lays out as LayOutFolding does with Folding::Whole, handing each node and finding to sink
// as soon as it is done, in the order of that layout, so that no whole tree is ever held:
// what it holds is bounded by the children it keeps whole (keptChildren of each node, at
// least kFewestKeptChildren: the walks that come back to a node's first children, such as
// the check of an extended header's fields, need them). Raises std::system_error when a
// temporary file for what it writes out cannot be used.
inline constexpr std::size_t kFewestKeptChildren = 16;
void LayOutStreamed(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName, tagread::CodePage page,
                    NodeSink& sink, std::size_t keptChildren = kShownSiblings);

// The nodes that a More node of a layout stands for, laid out again from the same bytes:
// the next thousand of them one by one, then a More node for the rest, if any.
struct Expansion {
  Layout Whole;                         // the file laid out with the parent's window lifted
  std::vector<std::size_t> ParentPath;  // the parent in Whole
  std::size_t Begin = 0;                // its children that the More node stood for
  std::size_t End = 0;
  std::vector<FoldWindow> Windows;      // the windows that show these nodes
};

// What laying out a More node again needs to know of it, apart from the layout it is in, so
// that a thread may expand it while that layout goes.
struct FoldedRun {
  FoldWindow Window;                 // its parent, and the first sibling it folds
  std::uint64_t Offset = 0;          // its stretch of the file
  std::uint64_t Length = 0;
  std::vector<FoldWindow> Ancestors;  // the windows that made its parent visible
};

// The run of the More node at index among parent's children; windows are those that made
// parent visible (empty for a node of a layout that LayOut made). nullopt when the node at
// index is no More node.
std::optional<FoldedRun> FoldedRunAt(const LayoutNode& parent, std::size_t index, std::span<const FoldWindow> windows);

// Expands the run from the bytes it was laid out from; nullopt when they no longer give its
// parent. progress as for LayOutFolding.
std::optional<Expansion> ExpandFolded(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
                                      tagread::CodePage page, const FoldedRun& run, LayoutProgress* progress = nullptr);

// Maps the file and lays it out; nullopt when it cannot be mapped (see FileMapping::Open).
// progress as for LayOutFolding.
std::optional<FileLayout> LayOutFile(const std::string& path, const DeclaredNameLookup& declaredName,
                                     tagread::CodePage page = tagread::CodePage(), Folding folding = Folding::Folded,
                                     LayoutProgress* progress = nullptr);

}  // namespace taglayout
