// SPDX-License-Identifier: MIT
#include "FileLayout.h"

#include <algorithm>
#include <cstring>

#include "AudioLayout.h"
#include "Draft.h"
#include "Id3v2Tag.h"
#include "ListWalk.h"
#include "TagDurations.h"
#include "TrailingBlocks.h"

namespace taglayout {
namespace {

// The first ID3v2 header in [begin, end) no further than the audio search looks; end when none.
std::uint64_t FindTagHeader(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  const std::uint64_t limit = std::min(end, begin + mpegaudio::kAudioSearchLength);
  for (std::uint64_t at = begin; at + 4 <= limit;) {
    const void* mark = std::memchr(file.data() + at, 'I', static_cast<std::size_t>(limit - 3 - at));
    if (!mark) break;
    at = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(mark) - file.data());
    if (StartsId3v2Tag(file, at)) return at;
    ++at;
  }
  return end;
}

// The bytes between the tags at the start and the blocks at the end: tags out of place,
// bytes that belong to nothing, and the audio from its first frame header.
void LayOutMiddle(Draft& root, std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end,
                  const DeclaredNameLookup& declaredName, tagread::CodePage page) {
  while (begin < end) {
    const std::optional<mpegaudio::AudioStart> start = mpegaudio::FindAudioStart(file, begin, end);
    const std::optional<std::uint64_t> audio = start ? std::optional(start->Offset) : std::nullopt;
    const std::uint64_t tag = FindTagHeader(file, begin, audio.value_or(end));
    const std::uint64_t next = std::min(tag, audio.value_or(end));
    if (next > begin) {
      const std::size_t index = root.Add(NodeKind::Unknown, "unknown", begin, next - begin);
      root.FlagChild(index, kinds::kUnclaimedBytes, std::to_string(next - begin) + " bytes that belong to no tag and no audio frame");
    }
    if (tag < audio.value_or(end)) {
      Draft misplaced = LayOutId3v2Tag(*root.Store, file, tag, end, declaredName, page);
      misplaced.Flag(kinds::kTagOutOfPlace, "an ID3v2 tag out of place: a tag belongs at the start of the file");
      begin = misplaced.End();
      root.Adopt(std::move(misplaced));
      continue;
    }
    if (start) root.Adopt(LayOutAudio(*root.Store, file, *start, end, ReadTagDurations(root.Node), declaredName, page));
    return;
  }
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
  Layout layout(bytes);
  const std::uint64_t size = bytes.size();
  Draft root(*layout.Store, NodeKind::File, "file", 0, size);
  std::uint64_t position = 0;
  while (StartsId3v2Tag(bytes, position)) {
    Draft tag = LayOutId3v2Tag(*layout.Store, bytes, position, size, declaredName, page);
    if (position > 0) tag.Flag(kinds::kSecondTag, "a second ID3v2 tag, right after the first");
    position = tag.End();
    root.Adopt(std::move(tag));
  }
  std::uint64_t end = size;
  std::vector<Draft> blocks = LayOutTrailingBlocks(*layout.Store, bytes, position, end, page);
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

  layout.Root = std::move(root.Node);
  layout.Findings = std::move(root.Findings);
  for (Finding& finding : layout.Findings) finding.NodeOffset = NodeAt(layout.Root, finding.NodePath)->Offset;
  const auto byNode = [](const Finding& a, const Finding& b) { return a.NodePath < b.NodePath; };
  if (!std::is_sorted(layout.Findings.begin(), layout.Findings.end(), byNode))
    std::stable_sort(layout.Findings.begin(), layout.Findings.end(), byNode);
  return layout;
}

std::optional<FileLayout> LayOutFile(const std::string& path, const DeclaredNameLookup& declaredName,
                                     tagread::CodePage page) {
  std::optional<FileMapping> mapping = FileMapping::Open(path);
  if (!mapping) return std::nullopt;
  Layout layout = LayOut(mapping->Bytes(), declaredName, page);
  return FileLayout{std::move(*mapping), std::move(layout)};
}

}  // namespace taglayout
