// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutImages.h"
#include "MpegFrames.h"
#include "NodeSink.h"

namespace {

using namespace layouttest;
using taglayout::Folding;
using taglayout::LayoutNode;

constexpr std::size_t kCopies = 2500;  // past the children a node keeps whole

// Every event with every field a writer may show, one line each.
class Recorder final : public taglayout::NodeSink {
 public:
  void Open(const LayoutNode& node, std::size_t depth) override {
    Text += "open " + std::to_string(depth) + " " + std::string(taglayout::KindName(node.Kind)) + " [" + node.Label + "] " +
            std::to_string(node.Offset) + "+" + std::to_string(node.Length) + " [" + std::string(node.Value) + "] " +
            std::to_string(node.FoldedCount) + " " + std::to_string(node.Bytes.size());
    if (node.Frame) {
      Text += " frame " + node.Frame->ID + " [" + std::string(node.Frame->DeclaredName) + "] " +
              std::to_string(node.Frame->DeclaredSize) + " " + std::to_string(node.Frame->FlagBytes);
      for (const std::string& flag : node.Frame->Flags) Text += " " + flag;
    }
    if (node.Picture)
      Text += " picture " + node.Picture->Format + " " + std::to_string(node.Picture->Width) + "x" +
              std::to_string(node.Picture->Height) + (node.Picture->Decoded ? " decoded" : "");
    Text += "\n";
  }
  void Close(std::size_t depth) override { Text += "close " + std::to_string(depth) + "\n"; }
  void Found(const taglayout::Finding& finding) override {
    Text += "finding " + std::string(finding.Kind) + " " + std::string(taglayout::SeverityName(finding.Level)) + " " +
            std::to_string(finding.NodeOffset) + " [";
    for (const std::size_t index : finding.NodePath) Text += " " + std::to_string(index);
    Text += " ] " + finding.Text + " " + std::to_string(finding.Count) + "\n";
  }
  std::string Text;
};

Bytes Repeated(std::size_t count, const Bytes& part) {
  Bytes all;
  for (std::size_t i = 0; i < count; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Latin1Text(std::string_view text) { return Join({{0}, Text(text)}); }

struct StreamCase {
  const char* Name;
  Bytes Image;
  const char* Shows;  // a part of the whole layout's record that the image is there for
};

const Bytes kGroupSeven = Frame("GRID", Join({Text("grouper"), {0, 7}, Text("data")}));

std::vector<StreamCase> Cases() {
  const Bytes picture = Join({{0}, Text("image/png"), {0, 3}, Text("front"), {0}, testsupport::PngBytes(3, 2)});
  return {
      {"ManyEmptyValues", Tag(4, Frame("TIT2", Bytes(1 + kCopies, 0), 4)), " 2500] 2520+1 [] "},
      {"ManyEmptyTags", Repeated(kCopies, Tag(4, {})), "second-tag"},
      {"ManyEmptyFrames", Tag(3, Join({Repeated(kCopies, Frame("TXXX", {})), Bytes(10, 0)})), "open 2 padding"},
      // Each frame a second one of its ID, each value flagged: findings about nodes let go of.
      {"ManyFlaggedFrames", Tag(3, Repeated(kCopies, Frame("TIT2", Join({{7}, Text("x")})))), "unknown-encoding"},
      // The extended header's CRC is checked after every frame: a finding about a kept child.
      {"CrcCheckedAfterManyFrames",
       Tag(4, Join({ExtendedHeader24(0x1234), Repeated(kCopies, Frame("TALB", Latin1Text("a"), 4)), Bytes(20, 0)}), 0x40), "crc-mismatch"},
      // Padding is checked against the footer once the frames are done.
      {"FooterAfterPaddingAndManyFrames",
       Id3Image()
           .V2Header(4, 0x10, static_cast<std::uint32_t>(kCopies * 11 + 5))
           .Append(Repeated(kCopies, Frame("TPE1", Latin1Text(""), 4)))
           .Fill(5, 0)
           .Raw("3DI")
           .Byte(4).Byte(0).Byte(0x10)
           .Syncsafe32(static_cast<std::uint32_t>(kCopies * 11 + 5)),
       "padding-with-footer"},
      {"PicturesAndNames", WithAudioAndV1(Tag(3, Join({Frame("APIC", picture), Frame("TIT2", Latin1Text("Title")),
                                                       Frame("COMM", Join({{0}, Text("eng"), Text("iTunSMPB"), {0},
                                                                           Text(" 00000000 00000210 000007E4 00000000001E8D2C")}))}))),
       "picture PNG 3x2 decoded"},
      // The audio's summary reads the duration the tags before it give.
      {"ManyAudioFramesAfterTlen",
       Join({Tag(3, Frame("TLEN", Latin1Text("123456"))), testsupport::MpegFrames(kCopies),
             Id3Image().V1Block("Title", "Artist", "", "2024", "", 0, 17).Image}),
       "TLEN"},
      // An ID3v2.2 tag: the list's walk stops inside it, a finding placed by its offset.
      {"ListStopsInsideTheFirstTag",
       Join({Tag(2, Repeated(kCopies, Frame22("TT2", Latin1Text("t")))), testsupport::MpegFrames(4)}), "list-walk-stops"},
      {"JunkAndTagsInTheMiddle",
       Join({Bytes(300, 0x55), Tag(3, Frame("TIT2", Latin1Text("late"))), testsupport::MpegFrames(30)}), "unclaimed-bytes"},
      // A frame let go of before the frame that registers its group is met.
      {"GroupedFrameBeforeLateGrid", GroupedAmong(1500, {1199}, kGroupSeven), "[group] 16895+1 [7, registered by GRID of grouper]"},
      {"GroupedFrameWithoutGrid", GroupedAmong(1500, {1199}, {}), "unregistered-group fault 16895 [ 0 1200 1 ] no GRID frame registers group 7"},
      // A frame of more values than a node keeps whole is let go of at once.
      {"GroupedFrameOfManyValues",
       Tag(4, Join({Frame("TIT2", Join({{7, 0}, Bytes(kCopies, 0)}), 4, 0, 0x40), Frame("GRID", Join({Text("g"), {0, 7}}), 4)})),
       "[7, registered by GRID of g]"},
      {"Empty", {}, "open 0 file"},
  };
}

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.Name; }

std::string Whole(const Bytes& image) {
  Recorder whole;
  taglayout::SendLayout(taglayout::LayOutFolding(image, TestName, {}, Folding::Whole), whole);
  return whole.Text;
}

class StreamedLayoutTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamedLayoutTest, SendsWhatTheWholeLayoutHolds) {
  const Bytes& image = GetParam().Image;
  const std::string whole = Whole(image);
  ASSERT_NE(whole.find(GetParam().Shows), std::string::npos) << whole.substr(0, 2000);
  // The children each node keeps whole, as shipped and as few as the walks need.
  for (const std::size_t kept : {taglayout::kShownSiblings, taglayout::kFewestKeptChildren}) {
    Recorder streamed;
    taglayout::LayOutStreamed(image, TestName, {}, streamed, kept);
    ASSERT_EQ(streamed.Text, whole) << "keeping " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StreamedLayoutTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.Name); });

}  // namespace
