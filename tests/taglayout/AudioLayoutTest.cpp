// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "AudioLayout.h"
#include "FileLayout.h"
#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;
using taglayout::NodeKind;

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417 bytes, side information and data zero.
Bytes Frames(int count) {
  Bytes frames;
  for (int i = 0; i < count; ++i) {
    frames.insert(frames.end(), {0xFF, 0xFB, 0x90, 0x00});
    // Four header bytes and 413 zeros make the 417. The resize counts from the current end, so
    // frames lie back to back and frame i starts at i * 417.
    frames.resize(frames.size() + 413, 0);
  }
  return frames;
}

// Finds a direct child by its exact label and returns the first match, or null. The pointer leads
// into node's own Children, so the layout has to outlive it.
const taglayout::LayoutNode* Child(const taglayout::LayoutNode& node, std::string_view label) {
  for (const taglayout::LayoutNode& child : node.Children)
    if (child.Label == label) return &child;
  return nullptr;
}

TEST(AudioLayout, ShowsAThousandFramesAndFoldsTheRest) {
  const Bytes file = Frames(1500);
  const taglayout::Layout layout = LayOutImage(file);
  ExpectSoundTree(layout.Root, file);
  ASSERT_EQ(layout.Root.Children.size(), 1u);
  const taglayout::LayoutNode& audio = layout.Root.Children[0];
  ASSERT_EQ(audio.Children.size(), 1002u);  // the summary, 1000 frames, the rest
  EXPECT_EQ(audio.Children[0].Label, "summary");
  EXPECT_EQ(audio.Children[1].Label, "frame 0");
  // The summary takes index 0, so frame n sits at index n + 1: index 1000 is frame 999, at byte
  // 416583.
  EXPECT_EQ(audio.Children[1000].Offset, 999u * 417);
  EXPECT_EQ(audio.Children[1000].Children[0].Kind, NodeKind::Header);
  const taglayout::LayoutNode& more = audio.Children[1001];
  EXPECT_EQ(more.Kind, NodeKind::More);
  EXPECT_EQ(more.FoldedCount, 500u);
  // The More node starts where frame 1000 would and covers the remaining 208500 bytes, up to the
  // file's end at 625500. Folding leaves no gap in the tree.
  EXPECT_EQ(more.Offset, 1000u * 417);
  EXPECT_EQ(more.Length, 500u * 417);
  EXPECT_TRUE(layout.Findings.empty());
}

// The window's unfolding lays the file out again from the folded sibling on; twice takes
// it to the last frame, each time a thousand frames and a More node for the rest.
TEST(AudioLayout, UnfoldsItsFramesAsTheOtherFoldedRunsDo) {
  const Bytes file = Frames(2500);
  const taglayout::Layout layout = LayOutImage(file);
  const taglayout::LayoutNode& audio = layout.Root.Children[0];
  // The More node is the last child. The empty window list says that nothing has been unfolded
  // yet.
  const std::optional<taglayout::FoldedRun> run = taglayout::FoldedRunAt(audio, audio.Children.size() - 1, {});
  ASSERT_TRUE(run);
  const std::optional<taglayout::Expansion> first = taglayout::ExpandFolded(file, TestName, {}, *run);
  ASSERT_TRUE(first);
  // The expansion is a layout of its own, so its path is resolved against first->Whole and not
  // against the layout above. Begin and End bound the new children as a half-open range.
  const taglayout::LayoutNode* parent = taglayout::NodeAt(first->Whole.Root, first->ParentPath);
  // 1000 frames, from 1000 to 1999, and a More node for the 500 after them.
  ASSERT_EQ(first->End - first->Begin, 1001u);
  EXPECT_EQ(parent->Children[first->Begin].Label, "frame 1000");
  EXPECT_EQ(parent->Children[first->Begin].Offset, 1000u * 417);
  EXPECT_EQ(parent->Children[first->End - 1].Kind, NodeKind::More);
  EXPECT_EQ(parent->Children[first->End - 1].FoldedCount, 500u);

  // The second step starts from the expanded parent and passes on the windows already open, so the
  // run is placed after frame 1999 and not after frame 999.
  const std::optional<taglayout::FoldedRun> rest = taglayout::FoldedRunAt(*parent, first->End - 1, first->Windows);
  ASSERT_TRUE(rest);
  const std::optional<taglayout::Expansion> second = taglayout::ExpandFolded(file, TestName, {}, *rest);
  ASSERT_TRUE(second);
  const taglayout::LayoutNode* last = taglayout::NodeAt(second->Whole.Root, second->ParentPath);
  // The last 500 frames fit in one window, so no More node follows them.
  ASSERT_EQ(second->End - second->Begin, 500u);
  EXPECT_EQ(last->Children[second->Begin].Label, "frame 2000");
  EXPECT_EQ(last->Children[second->End - 1].Label, "frame 2499");
}

TEST(AudioLayout, SummaryHoldsEachFigureAsAField) {
  const Bytes file = Frames(10);
  const taglayout::Layout layout = LayOutImage(file);
  const taglayout::LayoutNode& summary = layout.Root.Children[0].Children[0];
  EXPECT_EQ(layout.Root.Children[0].Value, summary.Value);
  // The rate comes from the real frame size, not from the header's 128: 417 * 8 * 44100 / 1152 =
  // 127706 bit/s.
  EXPECT_NE(summary.Value.find("MPEG-1 Layer III, stereo, 44100 Hz, CBR 127.7 kbit/s, 10 frames, 0:00.261"), std::string::npos)
      << summary.Value;
  EXPECT_EQ(Child(summary, "frames")->Value, "10");
  EXPECT_EQ(Child(summary, "bitrate mode")->Value, "CBR");
  EXPECT_EQ(Child(summary, "sample rate")->Value, "44100");
  const taglayout::LayoutNode* ledger = Child(summary, "duration ledger");
  ASSERT_NE(ledger, nullptr);
  // Ten frames of 1152 samples at 44100 Hz.
  EXPECT_EQ(Child(*ledger, "frame walk")->Value, "0.261224");
  // 4170 bytes * 8 / 128000 bit/s. This one uses the nominal rate, hence the small difference from
  // the frame walk.
  EXPECT_EQ(Child(*ledger, "bitrate estimate")->Value, "0.260625");
}

// TLEN and iTunSMPB from the tag in front enter the ledger.
TEST(AudioLayout, LedgerTakesTlenAndItunSmpbFromTheTag) {
  // TLEN is in milliseconds: 300000 gives the 300 seconds expected below.
  const Bytes tlen = Join({{0x00}, Text("300000")});
  const Bytes smpb = Join({{0x00}, Text("eng"), Text("iTunSMPB"), {0x00},  // encoding, language, description
                           Text(" 00000000 00000240 000003C0 0000000000002B11 00000000")});
  const Bytes file = Join({Tag(3, Join({Frame("TLEN", tlen), Frame("COMM", smpb)})), Frames(10)});
  const taglayout::Layout layout = LayOutImage(file);
  // The tag in front is child 0 of the root, which moves the audio to child 1.
  const taglayout::LayoutNode& summary = layout.Root.Children[1].Children[0];
  const taglayout::LayoutNode& ledger = *Child(summary, "duration ledger");
  EXPECT_EQ(Child(ledger, "TLEN")->Value, "300.000000");
  // 0x2B11 is 11025. The value rests on that field alone: ten frames less the delay 0x240 and
  // padding 0x3C0 would leave 9984 samples, about 0.226 s.
  EXPECT_EQ(Child(ledger, "gapless (iTunSMPB)")->Value, "0.250000");  // 0x2B11 samples at 44100 Hz
  EXPECT_NE(summary.Value.find("TLEN 5:00.000"), std::string::npos) << summary.Value;
}

TEST(AudioLayout, TagInsideTheAudioIsLaidOutAndFlagged) {
  const Bytes tag = Tag(3, Frame("TIT2", Join({{0x00}, Text("Inside")})));
  const Bytes file = Join({Frames(3), tag, Frames(3)});
  const taglayout::Layout layout = LayOutImage(file);
  ExpectSoundTree(layout.Root, file);
  const taglayout::LayoutNode& audio = layout.Root.Children[0];
  // The summary, three frames, the tag and three more frames, which puts the tag at index 4.
  ASSERT_EQ(audio.Children.size(), 8u);
  EXPECT_EQ(audio.Children[4].Kind, NodeKind::Id3v2);
  EXPECT_EQ(audio.Children[4].Offset, 3u * 417);
  EXPECT_EQ(audio.Children[4].Children[1].Kind, NodeKind::Frame);
  // The tag is recognised as such, so its bytes raise no sync-lost or junk finding besides.
  ASSERT_EQ(layout.Findings.size(), 1u);
  EXPECT_EQ(layout.Findings[0].Kind, "tag-in-audio");
  EXPECT_EQ(layout.Findings[0].NodePath, (std::vector<std::size_t>{0, 4}));
}

// A fault past the frames shown is flagged at the node that stands for them.
TEST(AudioLayout, FaultInTheFoldedFramesPointsAtTheirNode) {
  Bytes file = Frames(1500);
  // Nine bytes that are no frame header go in before frame 1200, well past the thousand frames
  // shown.
  file.insert(file.begin() + 1200 * 417, 9, 0x20);
  const taglayout::Layout layout = LayOutImage(file);
  ASSERT_EQ(layout.Findings.size(), 2u);
  EXPECT_EQ(layout.Findings[0].Kind, "sync-lost");
  EXPECT_EQ(layout.Findings[1].Kind, "junk");
  EXPECT_EQ(layout.Findings[0].NodePath, (std::vector<std::size_t>{0, 1001}));
  // Still 1500 - 1000: the junk does not count as a folded frame.
  EXPECT_EQ(layout.Root.Children[0].Children[1001].FoldedCount, 500u);
}

// Junk after every third frame: each kind's findings are listed up to a bound, then counted.
TEST(AudioLayout, FindingsOfOneKindAreBounded) {
  Bytes file;
  for (int i = 0; i < 1000; ++i) {
    const Bytes frame = Frames(3);
    file.insert(file.end(), frame.begin(), frame.end());
    file.push_back(0x20);
  }
  // Drops the junk after the last frame, so that junk stands only between frames. That leaves 999
  // places, on which the counts below depend.
  file.resize(file.size() - 1);
  const taglayout::Layout layout = LayOutImage(file);
  ExpectSoundTree(layout.Root, file);
  // Each place raises a sync-lost and a junk finding. Of either kind 100 are listed and one more
  // line counts the other 899, so 2 * 101.
  ASSERT_EQ(layout.Findings.size(), 202u);
  std::size_t counted = 0;
  for (const taglayout::Finding& finding : layout.Findings)
    if (finding.Text.find("more findings of this kind") != std::string::npos) {
      ++counted;
      EXPECT_NE(finding.Text.find("899 more"), std::string::npos) << finding.Text;
    }
  EXPECT_EQ(counted, 2u);
  // The thousand frames shown span 333 full groups of three, each with its junk after it. Junk
  // further on must fold away with its frames instead of adding nodes.
  EXPECT_LE(layout.Root.Children[0].Children.size(), 1002u + 333u);
}

}  // namespace
