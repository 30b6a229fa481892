// SPDX-License-Identifier: MIT
#include "FileLayout.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory_resource>
#include <utility>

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

// What the tags laid out so far say of the duration.
using DurationsSoFar = std::function<mpegaudio::TagDurations()>;

// The bytes between the tags at the start and the blocks at the end: tags out of place,
// bytes that belong to nothing, and the audio from its first frame header. A valid tag
// header after an unconfirmed MPEG header is the next thing: the header was junk, not audio.

void LayOutMiddle(Draft& root, std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end,
                  const DeclaredNameLookup& declaredName, tagread::CodePage page, const DurationsSoFar& durations) {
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
    if (start) root.Adopt(LayOutAudio(*root.Store, file, *start, end, durations(), declaredName, page));
    return;
  }
  misplacedTags.Flush();
}

// Where the last frame of the tag ends; 0 without frames.
std::uint64_t FramesEnd(const LayoutNode& tag) {
  std::uint64_t end = 0;
  // The last frame child wins, not the furthest one, so this counts on the children being in file
  // order.
  for (const LayoutNode& child : tag.Children)
    if (child.Kind == NodeKind::Frame) end = child.Offset + child.Length;
  return end;
}

// The list reads frames its own way; where it gives up while the tag goes on, say so: at the
// smallest node holding the byte it gives up at.
Finding ListStopFinding(const ListStop& stop, std::uint64_t framesEnd, std::vector<std::size_t> path,
                        std::uint64_t nodeOffset = 0) {
  return {stop.Kind.Name, stop.Kind.Level, nodeOffset, std::move(path),
          stop.Reason + "; the tag's frames go on to offset " + std::to_string(framesEnd)};
}

// The root's children: the tags at the start, then what stands between them and the blocks
// at the end, then those blocks.
void LayOutRootChildren(Draft& root, std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
                        tagread::CodePage page, const DurationsSoFar& durations) {
  const std::uint64_t size = bytes.size();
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
    Draft tag = LayOutId3v2Tag(*root.Store, bytes, position, size, declaredName, page);
    if (position > 0) tag.Flag(kinds::kSecondTag, "a second ID3v2 tag, right after the first");
    position = tag.End();
    tags.Adopt(std::move(tag), input, before, tags.Now(0));
  }
  tags.Flush();
  std::uint64_t end = size;
  // The blocks at the end are laid out before the bytes in front of them: not counted as come.
  LayoutProgress* const progress = std::exchange(root.Store->Progress, nullptr);
  std::vector<Draft> blocks = LayOutTrailingBlocks(*root.Store, bytes, position, end, declaredName, page);
  root.Store->Progress = progress;
  LayOutMiddle(root, bytes, position, end, declaredName, page, durations);
  for (Draft& block : blocks) root.Adopt(std::move(block));
}

// Passes a streamed layout on to its sink, and keeps what the whole tree would have told of
// the root's children once they are gone: what the tags say of the duration, where the
// frames of a tag at the start end, and the path of the smallest node holding one byte.
class RootWatch final : public NodeSink {
 public:
  RootWatch(NodeSink& out, std::optional<std::uint64_t> held) : Out(out), Held(held) {}

  void Open(const LayoutNode& node, std::size_t depth) override {
    if (NextIndex.size() < depth + 2) NextIndex.resize(depth + 2);
    const std::size_t index = depth > 0 ? NextIndex[depth]++ : 0;
    NextIndex[depth + 1] = 0;
    WatchTags(node, depth, index);
    if (Held) WatchHolder(node, depth, index);
    Out.Open(node, depth);
  }

  void Close(std::size_t depth) override {
    if (depth == 2 && InFrame) {
      ReadFrameDurations(FrameID, FieldCount, Last, BeforeLast, Durations);
      InFrame = false;
    }
    Out.Close(depth);
  }

  void Found(const Finding& finding) override { Out.Found(finding); }

  std::uint64_t HolderOffset() const { return HolderOffsets.empty() ? 0 : HolderOffsets.back(); }

  mpegaudio::TagDurations Durations;
  bool FirstTagAtStart = false;
  std::uint64_t FirstTagFramesEnd = 0;
  std::vector<std::size_t> HolderPath;

 private:
  void WatchTags(const LayoutNode& node, std::size_t depth, std::size_t index) {
    if (depth == 1) {
      InTag = node.Kind == NodeKind::Id3v2;
      InFirstTag = index == 0 && InTag && node.Offset == 0;
      FirstTagAtStart = FirstTagAtStart || InFirstTag;
    } else if (depth == 2 && InTag && node.Kind == NodeKind::Frame) {
      if (InFirstTag) FirstTagFramesEnd = node.Offset + node.Length;
      InFrame = node.Frame != nullptr;
      if (InFrame) {
        FrameID = node.Frame->ID;
        FieldCount = 0;
        Last.clear();
      }
    } else if (depth == 3 && InFrame) {
      BeforeLast.swap(Last);
      Last.assign(node.Value);
      ++FieldCount;
    }
  }

  // As SmallestNodeHolding walks down: at each level the last child that starts at or before
  // the byte, while it holds it.
  void WatchHolder(const LayoutNode& node, std::size_t depth, std::size_t index) {
    if (OnPath.size() < depth + 1) OnPath.resize(depth + 1);
    OnPath[depth] = depth == 0;
    if (depth == 0 || !OnPath[depth - 1] || node.Offset > *Held) return;
    HolderPath.resize(depth - 1);
    HolderOffsets.resize(depth - 1);
    if (*Held - node.Offset >= node.Length) return;
    HolderPath.push_back(index);
    HolderOffsets.push_back(node.Offset);
    OnPath[depth] = true;
  }

  NodeSink& Out;
  std::optional<std::uint64_t> Held;
  std::vector<std::size_t> NextIndex;  // by depth: the index of the next child there
  bool InTag = false;                  // the root's child open now is an ID3v2 tag
  bool InFirstTag = false;             // ... and the first child, at the start
  bool InFrame = false;                // a frame of it with details is open
  std::string FrameID;
  std::size_t FieldCount = 0;
  std::string Last, BeforeLast;        // the values of the frame's last two children
  std::vector<bool> OnPath;            // by depth: the node open there is on HolderPath
  std::vector<std::uint64_t> HolderOffsets;
};

}  // namespace

Layout LayOut(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName, tagread::CodePage page) {
  return LayOutFolding(bytes, declaredName, page, Folding::Folded);
}

Layout LayOutFolding(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName,
                     tagread::CodePage page, Folding folding, std::span<const FoldWindow> windows,
                     LayoutProgress* progress) {
  Layout layout(bytes);
  layout.Store->Progress = progress;
  if (progress != nullptr) progress->BytesTotal = bytes.size();
  if (folding == Folding::Whole) layout.Store->ShownSiblings = static_cast<std::size_t>(-1);
  if (folding == Folding::FoldedOneByOne) layout.Store->CountFoldedRuns = false;
  layout.Store->Windows.assign(windows.begin(), windows.end());
  Draft root(*layout.Store, NodeKind::File, "file", 0, bytes.size());
  LayOutRootChildren(root, bytes, declaredName, page, [&] { return ReadTagDurations(root.Node); });

  // The list reads frames its own way; where it gives up while the tag goes on, say so.
  if (!root.Node.Children.empty() && root.Node.Children[0].Kind == NodeKind::Id3v2 &&
      root.Node.Children[0].Offset == 0) {
    const std::uint64_t framesEnd = FramesEnd(root.Node.Children[0]);
    if (const std::optional<ListStop> stop = FindListStop(bytes); stop && stop->Offset < framesEnd)
      root.Findings.push_back(ListStopFinding(*stop, framesEnd, SmallestNodeHolding(root.Node, stop->Offset)));
  }

  root.Finish();
  layout.Store->Progress = nullptr;
  if (progress != nullptr) progress->BytesDone = bytes.size();
  layout.Root = std::move(root.Node);
  layout.Findings = std::move(root.Findings);
  for (Finding& finding : layout.Findings) finding.NodeOffset = NodeAt(layout.Root, finding.NodePath)->Offset;
  const auto byNode = [](const Finding& a, const Finding& b) { return a.NodePath < b.NodePath; };
  if (!std::is_sorted(layout.Findings.begin(), layout.Findings.end(), byNode))
    std::stable_sort(layout.Findings.begin(), layout.Findings.end(), byNode);
  return layout;
}

void LayOutStreamed(std::span<const std::uint8_t> bytes, const DeclaredNameLookup& declaredName, tagread::CodePage page,
                    NodeSink& sink, std::size_t keptChildren) {
  // Nodes given back as soon as they are written: a layout that folds nothing makes many.
  std::pmr::unsynchronized_pool_resource nodes;
  LayoutStore store(bytes);
  store.ShownSiblings = static_cast<std::size_t>(-1);
  store.KeptChildren = keptChildren;
  store.NodeResource = &nodes;
  const std::optional<ListStop> stop = FindListStop(bytes);
  RootWatch watch(sink, stop ? std::optional(stop->Offset) : std::nullopt);
  Draft root(store, NodeKind::File, "file", 0, bytes.size());
  root.Stream.SendTo(watch);
  watch.Open(root.Node, 0);
  LayOutRootChildren(root, bytes, declaredName, page, [&] { return watch.Durations; });
  root.Finish();
  if (stop && watch.FirstTagAtStart && stop->Offset < watch.FirstTagFramesEnd)
    root.Findings.push_back(ListStopFinding(*stop, watch.FirstTagFramesEnd, watch.HolderPath, watch.HolderOffset()));
  watch.Close(0);
  root.Stream.SendFindings(root);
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
                                      tagread::CodePage page, const FoldedRun& run, LayoutProgress* progress) {
  std::vector<FoldWindow> shown = run.Ancestors;
  shown.push_back(run.Window);
  Expansion expansion{LayOutFolding(bytes, declaredName, page, Folding::Folded, shown, progress), {}, 0, 0, shown};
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
                                     tagread::CodePage page, Folding folding, LayoutProgress* progress) {
  std::optional<FileMapping> mapping = FileMapping::Open(path);
  if (!mapping) return std::nullopt;
  Layout layout = LayOutFolding(mapping->Bytes(), declaredName, page, folding, {}, progress);
  return FileLayout{std::move(*mapping), std::move(layout)};
}

}  // namespace taglayout
