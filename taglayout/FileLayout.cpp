// SPDX-License-Identifier: MIT
#include "FileLayout.h"

#include <algorithm>
#include <cstring>

#include "AudioLayout.h"
#include "Draft.h"
#include "FoldedCopies.h"
#include "Id3v2Tag.h"
#include "ListWalk.h"
#include "TagDurations.h"
#include "TrailingBlocks.h"

namespace taglayout {
namespace {

// The first valid ID3v2 header in [begin, end) no further than the audio search looks; end
// when none. Any bytes may stand before it, four that look like an MPEG header included.
std::uint64_t FindTagHeader(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  const std::uint64_t limit = std::min(end, begin + mpegaudio::kAudioSearchLength);
  for (std::uint64_t at = begin; at + 4 <= limit;) {
    const void* mark = std::memchr(file.data() + at, 'I', static_cast<std::size_t>(limit - 3 - at));
    if (!mark) break;
    at = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(mark) - file.data());
    if (IsValidId3v2Header(file, at, "ID3")) return at;
    ++at;
  }
  return end;
}

// The bytes between the tags at the start and the blocks at the end: tags out of place,
// bytes that belong to nothing, and the audio from its first frame header. A valid tag
// header after an unconfirmed MPEG header is the next thing: the header was junk, not audio.
void LayOutMiddle(Draft& root, std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end,
                  const DeclaredNameLookup& declaredName, tagread::CodePage page) {
  FoldedCopies misplacedTags(root, NodeKind::Id3v2);
  while (begin < end) {
    const std::uint64_t anyTag = FindTagHeader(file, begin, end);
    std::optional<mpegaudio::AudioStart> start = mpegaudio::FindAudioStart(file, begin, anyTag);
    // A header that no following frame confirms, before a valid tag header, is four bytes of
    // junk that look like one, not the start of the stream.
    if (start && anyTag < end && !start->Confirmed) start.reset();
    const std::optional<std::uint64_t> audio = start ? std::optional(start->Offset) : std::nullopt;
    const std::uint64_t tag = audio ? end : anyTag;
    const std::uint64_t next = std::min(tag, audio.value_or(end));
    if (next > begin) {
      misplacedTags.Flush();
      const std::size_t index = root.Add(NodeKind::Unknown, "unknown", begin, next - begin);
      root.FlagChild(index, kinds::kUnclaimedBytes, std::to_string(next - begin) + " bytes that belong to no tag and no audio frame");
    }
    if (tag < end) {
      const std::span<const std::uint8_t> input = OwnTagBytes(file, tag, end);
      const FoldedCopies::State before = misplacedTags.Now(0);
      if (misplacedTags.Count(input, tag, tag + input.size(), before)) {
        begin = tag + input.size();
        continue;
      }
      const FoldScope scope(root, NodeKind::Id3v2);
      Draft misplaced = LayOutId3v2Tag(*root.Store, file, tag, end, declaredName, page);
      misplaced.Flag(kinds::kTagOutOfPlace, "an ID3v2 tag out of place: a tag belongs at the start of the file");
      begin = misplaced.End();
      misplacedTags.Adopt(std::move(misplaced), input, before, misplacedTags.Now(0));
      continue;
    }
    misplacedTags.Flush();
    if (start) root.Adopt(LayOutAudio(*root.Store, file, *start, end, ReadTagDurations(root.Node), declaredName, page));
    return;
  }
  misplacedTags.Flush();
}

// Where the last frame of the tag ends; 0 without frames.
std::uint64_t FramesEnd(const LayoutNode& tag) {
  std::uint64_t end = 0;
  for (const LayoutNode& child : tag.Children)
    if (child.Kind == NodeKind::Frame) end = child.Offset + child.Length;
  return end;
}

}  // namespace

Layout LayOut(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName, tagread::CodePage page) {
  return LayOutFolding(bytes, declaredName, page, Folding::Folded);
}

Layout LayOutFolding(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
                     tagread::CodePage page, Folding folding, std::span<const FoldWindow> windows) {
  Layout layout(bytes);
  if (folding == Folding::Whole) layout.Store->ShownSiblings = static_cast<std::size_t>(-1);
  if (folding == Folding::FoldedOneByOne) layout.Store->CountFoldedRuns = false;
  layout.Store->Windows.assign(windows.begin(), windows.end());
  const std::uint64_t size = bytes.size();
  Draft root(*layout.Store, NodeKind::File, "file", 0, size);
  std::uint64_t position = 0;
  FoldedCopies tags(root, NodeKind::Id3v2);
  while (StartsId3v2Tag(bytes, position)) {
    // The first tag is told by where it stands too: the others are second tags.
    const std::span<const std::uint8_t> input = position > 0 ? OwnTagBytes(bytes, position, size) : std::span<const std::uint8_t>();
    const FoldedCopies::State before = tags.Now(0);
    if (tags.Count(input, position, position + input.size(), before)) {
      position += input.size();
      continue;
    }
    const FoldScope scope(root, NodeKind::Id3v2);
    Draft tag = LayOutId3v2Tag(*layout.Store, bytes, position, size, declaredName, page);
    if (position > 0) tag.Flag(kinds::kSecondTag, "a second ID3v2 tag, right after the first");
    position = tag.End();
    tags.Adopt(std::move(tag), input, before, tags.Now(0));
  }
  tags.Flush();
  std::uint64_t end = size;
  std::vector<Draft> blocks = LayOutTrailingBlocks(*layout.Store, bytes, position, end, declaredName, page);
  LayOutMiddle(root, bytes, position, end, declaredName, page);
  for (Draft& block : blocks) root.Adopt(std::move(block));

  // The list reads frames its own way; where it gives up while the tag goes on, say so.
  if (!root.Node.Children.empty() && root.Node.Children[0].Kind == NodeKind::Id3v2 &&
      root.Node.Children[0].Offset == 0) {
    const std::uint64_t framesEnd = FramesEnd(root.Node.Children[0]);
    if (const std::optional<ListStop> stop = FindListStop(bytes); stop && stop->Offset < framesEnd) {
      std::vector<std::size_t> path = SmallestNodeHolding(root.Node, stop->Offset);
      root.Findings.push_back({stop->Kind.Name, stop->Kind.Level, stop->Offset, std::move(path),
                               stop->Reason + "; the tag's frames go on to offset " + std::to_string(framesEnd)});
    }
  }

  root.Finish();
  layout.Root = std::move(root.Node);
  layout.Findings = std::move(root.Findings);
  for (Finding& finding : layout.Findings) finding.NodeOffset = NodeAt(layout.Root, finding.NodePath)->Offset;
  const auto byNode = [](const Finding& a, const Finding& b) { return a.NodePath < b.NodePath; };
  if (!std::is_sorted(layout.Findings.begin(), layout.Findings.end(), byNode))
    std::stable_sort(layout.Findings.begin(), layout.Findings.end(), byNode);
  return layout;
}

std::optional<FoldedRun> FoldedRunAt(const LayoutNode& parent, std::size_t index, std::span<const FoldWindow> windows) {
  if (index >= parent.Children.size() || parent.Children[index].Kind != NodeKind::More) return std::nullopt;
  // The siblings before it, each More node for as many as it folds: the first one it folds.
  std::uint64_t first = 0;
  for (std::size_t i = 0; i < index; ++i)
    first += parent.Children[i].Kind == NodeKind::More ? parent.Children[i].FoldedCount : 1;
  const LayoutNode& more = parent.Children[index];
  return FoldedRun{{parent.Kind, parent.Offset, first}, more.Offset, more.Length, {windows.begin(), windows.end()}};
}

std::optional<Expansion> ExpandFolded(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
                                      tagread::CodePage page, const FoldedRun& run) {
  std::vector<FoldWindow> shown = run.Ancestors;
  shown.push_back(run.Window);
  Expansion expansion{LayOutFolding(bytes, declaredName, page, Folding::Folded, shown), {}, 0, 0, shown};
  const NodeKind parentKind = run.Window.ParentKind;
  const std::uint64_t parentOffset = run.Window.ParentOffset;

  // Down to the parent: at each level, the child that holds its offset, until one is it.
  const LayoutNode* node = &expansion.Whole.Root;
  while (node->Kind != parentKind || node->Offset != parentOffset) {
    const auto& children = node->Children;
    const auto holder = std::find_if(children.begin(), children.end(), [&](const LayoutNode& child) {
      return child.Kind != NodeKind::More && child.Offset <= parentOffset && parentOffset - child.Offset < child.Length;
    });
    if (holder == children.end()) return std::nullopt;
    expansion.ParentPath.push_back(static_cast<std::size_t>(holder - children.begin()));
    node = &*holder;
  }
  const std::uint64_t end = run.Offset + run.Length;
  const auto& children = node->Children;
  // The children before the window are folded into a More node that ends where it starts.
  std::size_t at = 0;
  while (at < children.size() && children[at].Offset < run.Offset) ++at;
  expansion.Begin = at;
  while (at < children.size() && children[at].Offset < end) ++at;
  expansion.End = at;
  if (expansion.Begin == expansion.End) return std::nullopt;
  return expansion;
}

std::optional<FileLayout> LayOutFile(const std::string& path, const DeclaredNameLookup& declaredName,
                                     tagread::CodePage page, Folding folding) {
  std::optional<FileMapping> mapping = FileMapping::Open(path);
  if (!mapping) return std::nullopt;
  Layout layout = LayOutFolding(mapping->Bytes(), declaredName, page, folding);
  return FileLayout{std::move(*mapping), std::move(layout)};
}

}  // namespace taglayout
