// SPDX-License-Identifier: MIT
#include "AudioLayout.h"

#include <array>
#include <optional>

#include "AudioFrameNode.h"
#include "AudioSummaryNode.h"
#include "Id3v2Tag.h"
#include "LayoutProgress.h"
#include "TrailingBlocks.h"

namespace taglayout {
namespace {

// Findings of one kind beyond these are counted in one finding, not listed.
constexpr std::size_t kFindingsPerKind = 100;

FindingKind KindOf(mpegaudio::Issue issue) {
  using mpegaudio::Issue;
  switch (issue) {
    case Issue::CrcMismatch: return kinds::kAudioCrcMismatch;
    case Issue::SyncLost: return kinds::kSyncLost;
    case Issue::Junk: return kinds::kJunk;
    case Issue::TruncatedFrame: return kinds::kTruncatedFrame;
    case Issue::XingCountMismatch: return kinds::kXingCountMismatch;
    case Issue::LameCrcMismatch: return kinds::kLameCrcMismatch;
    case Issue::MusicCrcMismatch: return kinds::kMusicCrcMismatch;
    case Issue::ReservoirFault: return kinds::kReservoirFault;
    case Issue::StreamChange: return kinds::kStreamChange;
    case Issue::AudioAfterId3v1: return kinds::kAudioAfterId3v1;
    case Issue::TagInAudio: return kinds::kTagInAudio;
  }
  return kinds::kJunk;
}

// Issues about the bytes after a frame rather than the frame to come.
bool AboutGap(mpegaudio::Issue issue) {
  using mpegaudio::Issue;
  return issue == Issue::SyncLost || issue == Issue::Junk || issue == Issue::TagInAudio || issue == Issue::AudioAfterId3v1;
}

// Lays out the frames [First, First + Count) and what stands after each as children of
// Target while the walk goes on, and counts the frames after them.
class FrameNodes : public mpegaudio::AudioVisitor {
 public:
  FrameNodes(Draft& target, std::span<const std::uint8_t> file, std::uint64_t first, std::uint64_t count,
             const DeclaredNameLookup& declaredName, tagread::CodePage page)
      : Target(target), File(file), First(first), Count(count), DeclaredName(declaredName), Page(page) {}

  void OnFrame(const mpegaudio::WalkedFrame& frame) override {
    ++Seen;
    NoteLayoutReached(*Target.Store, frame.Offset);  // the frames past the shown ones make no node
    if (frame.Index < First) return;
    if (InRange(frame.Index) && !MoreAt) {
      Place(LayOutAudioFrame(*Target.Store, frame));
    } else {
      if (!MoreAt) MoreAt = frame.Offset;
      ++MoreFrames;
    }
  }

  void OnGap(const mpegaudio::WalkedGap& gap) override {
    if (Seen == 0 || !InRange(Seen - 1) || MoreAt) return;
    if (++Gaps > Count) {
      MoreAt = gap.Offset;
      return;
    }
    switch (gap.Kind) {
      case mpegaudio::GapKind::Junk:
        Place(Draft(*Target.Store, NodeKind::Unknown, "junk", gap.Offset, gap.Length,
                    std::to_string(gap.Length) + " bytes that are no frame"));
        break;
      case mpegaudio::GapKind::Id3v2Tag:
        Place(LayOutId3v2Tag(*Target.Store, File, gap.Offset, gap.Offset + gap.Length, DeclaredName, Page));
        break;
      case mpegaudio::GapKind::Id3v1Block: {
        std::uint64_t blockEnd = gap.Offset + gap.Length;
        for (Draft& block : LayOutTrailingBlocks(*Target.Store, File, gap.Offset, blockEnd, DeclaredName, Page)) Place(std::move(block));
        break;
      }
    }
  }

  void OnIssue(const mpegaudio::AudioIssue& issue) override {
    const std::size_t kind = static_cast<std::size_t>(issue.Kind);
    const bool xingFrame = issue.Kind == mpegaudio::Issue::XingCountMismatch || issue.Kind == mpegaudio::Issue::MusicCrcMismatch;
    const std::uint64_t frameIndex = xingFrame ? 0 : AboutGap(issue.Kind) ? Seen - 1 : Seen;
    if (frameIndex < First || (AboutGap(issue.Kind) && Seen == 0)) return;
    if (Kept[kind] == kFindingsPerKind) {
      ++Dropped[kind];
      return;
    }
    ++Kept[kind];
    if (!MoreAt && InRange(frameIndex) && FlagPlaced(issue)) return;
    Pending.push_back(issue);
  }

  // The More node and the findings still waiting for their node.
  void Finish(std::uint64_t end) {
    std::optional<std::size_t> more;
    if (MoreAt) {
      const std::string count = std::to_string(MoreFrames);
      more = Target.Add(NodeKind::More, "more", *MoreAt, end - *MoreAt, count + " more frames");
      Target.Node.Children[*more].FoldedCount = MoreFrames;
    }
    for (mpegaudio::AudioIssue& issue : Pending) {
      if (FlagPlaced(issue)) continue;
      if (more && issue.Offset >= *MoreAt) Target.FlagChild(*more, KindOf(issue.Kind), std::move(issue.Text));
      else Target.Flag(KindOf(issue.Kind), std::move(issue.Text));
    }
    for (std::size_t kind = 0; kind < mpegaudio::kIssueCount; ++kind)
      if (Dropped[kind] > 0)
        Target.Flag(KindOf(static_cast<mpegaudio::Issue>(kind)),
                    std::to_string(Dropped[kind]) + " more findings of this kind in the audio, not listed");
  }

 private:
  bool InRange(std::uint64_t index) const { return index >= First && index - First < Count; }

  void Place(Draft&& node) {
    const std::uint64_t offset = node.Node.Offset;
    Target.Adopt(std::move(node));
    for (std::size_t i = 0; i < Pending.size();) {
      if (Pending[i].Offset == offset && FlagPlaced(Pending[i])) Pending.erase(Pending.begin() + static_cast<std::ptrdiff_t>(i));
      else ++i;
    }
  }

  // Flags the child that starts where the issue is, among the last ones placed.
  bool FlagPlaced(const mpegaudio::AudioIssue& issue) {
    const auto& children = Target.Node.Children;
    for (std::size_t back = 0; back < std::min<std::size_t>(children.size(), 3); ++back) {
      const std::size_t index = children.size() - 1 - back;
      if (children[index].Offset == issue.Offset && children[index].Kind != NodeKind::Field) {
        Target.FlagChild(index, KindOf(issue.Kind), issue.Text);
        return true;
      }
      if (children[index].Offset < issue.Offset) break;
    }
    if (issue.Offset == First0Offset()) return FlagFirstFrame(issue);
    return false;
  }

  std::uint64_t First0Offset() const { return First == 0 ? Target.Node.Offset : UINT64_MAX; }

  bool FlagFirstFrame(const mpegaudio::AudioIssue& issue) {
    const auto& children = Target.Node.Children;
    for (std::size_t index = 0; index < std::min<std::size_t>(children.size(), 2); ++index)
      if (children[index].Kind == NodeKind::Frame && children[index].Offset == issue.Offset) {
        Target.FlagChild(index, KindOf(issue.Kind), issue.Text);
        return true;
      }
    return false;
  }

  Draft& Target;
  std::span<const std::uint8_t> File;
  std::uint64_t First;
  std::uint64_t Count;
  const DeclaredNameLookup& DeclaredName;
  tagread::CodePage Page;
  std::uint64_t Seen = 0;
  std::uint64_t Gaps = 0;
  std::optional<std::uint64_t> MoreAt;
  std::uint64_t MoreFrames = 0;
  std::vector<mpegaudio::AudioIssue> Pending;
  std::array<std::size_t, mpegaudio::kIssueCount> Kept{};
  std::array<std::uint64_t, mpegaudio::kIssueCount> Dropped{};
};

// Where a window over the audio's children starts: its siblings are the summary, then the
// frames and the gaps between them in file order, so the window's first sibling is the
// walk's event of that number. The first frame from there on, and where it stands.
class WindowStart : public mpegaudio::AudioVisitor {
 public:
  explicit WindowStart(std::uint64_t firstEvent) : FirstEvent(firstEvent) {}

  void OnFrame(const mpegaudio::WalkedFrame& frame) override {
    ++FramesSeen;
    if (++Events >= FirstEvent && !Frame) {
      Frame = frame.Index;
      Offset = frame.Offset;
    }
  }
  // The gaps before the first frame are no siblings: the layout shows them apart.
  void OnGap(const mpegaudio::WalkedGap&) override {
    if (FramesSeen > 0) ++Events;
  }

  std::optional<std::uint64_t> Frame;
  std::uint64_t Offset = 0;

 private:
  std::uint64_t FirstEvent;
  std::uint64_t Events = 0;
  std::uint64_t FramesSeen = 0;
};

}  // namespace

Draft LayOutAudio(LayoutStore& store, std::span<const std::uint8_t> file, const mpegaudio::AudioStart& start,
                  std::uint64_t end, const mpegaudio::TagDurations& tags, const DeclaredNameLookup& declaredName,
                  tagread::CodePage page) {
  if (!start.Confirmed) {
    const std::string summary = mpegaudio::Describe(start.Header);
    Draft audio(store, NodeKind::Audio, "audio", start.Offset, end - start.Offset, summary);
    audio.Add(NodeKind::Header, "MPEG frame header (unconfirmed: no frames follow it)", start.Offset,
              std::min<std::uint64_t>(4, end - start.Offset), summary);
    return audio;
  }
  Draft audio(store, NodeKind::Audio, "audio", start.Offset, end - start.Offset);
  audio.KeepEveryChild();
  audio.Add(NodeKind::Field, "summary", start.Offset, 0);
  // A layout that folds nothing shows every frame.
  const std::uint64_t shown = store.ShownSiblings == static_cast<std::size_t>(-1) ? UINT64_MAX : kFramesShown;
  // Unfolding lays the file out again with a window from the first folded sibling on: the
  // siblings before it fold into one More node, counted as siblings, so that the next
  // unfolding's window counts from the same first sibling.
  // The last window for this node is the one asked for; those before it showed its parents.
  std::uint64_t showFrom = 0;
  for (const FoldWindow& window : store.Windows)
    if (window.ParentKind == NodeKind::Audio && window.ParentOffset == start.Offset) showFrom = window.First;
  std::uint64_t firstFrame = 0;
  if (showFrom > 1) {
    WindowStart from(showFrom);
    mpegaudio::WalkAudio(file, start.Offset, end, from);
    if (from.Frame) {
      firstFrame = *from.Frame;
      const std::size_t more = audio.Add(NodeKind::More, "more", start.Offset, from.Offset - start.Offset,
                                         std::to_string(showFrom - 1) + " frames and gaps before, shown above");
      audio.Node.Children[more].FoldedCount = showFrom - 1;
    }
  }
  FrameNodes nodes(audio, file, firstFrame, shown, declaredName, page);
  const mpegaudio::AudioSummary walk = mpegaudio::WalkAudio(file, start.Offset, end, nodes);
  nodes.Finish(end);
  const mpegaudio::DurationLedger ledger = mpegaudio::MakeDurationLedger(walk, file.size(), tags);
  Draft summary = LayOutAudioSummary(store, start.Offset, walk, ledger);
  audio.Node.Value = summary.Node.Value;
  audio.Node.Children[0] = std::move(summary.Node);
  return audio;
}

}  // namespace taglayout
