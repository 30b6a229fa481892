// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FileLayout.h"
#include "InspectJson.h"
#include "InspectText.h"
#include "LayoutImages.h"
#include "MpegFrames.h"

namespace {

using taglayout::LayoutNode;
using taglayout::NodeKind;

// A layout of bytes that are not there: its nodes are built by hand.
taglayout::Layout EmptyLayout() { return taglayout::Layout(std::span<const std::uint8_t>()); }

// A node in the layout's memory, as the layout's own nodes are.
LayoutNode Node(taglayout::Layout& layout, NodeKind kind, std::string_view label, std::uint64_t offset,
                std::uint64_t length, std::string_view value = {}) {
  // The node is built on the store of this layout, so it belongs in the tree of the same layout
  // and must not outlive it.
  LayoutNode node(&layout.Store->Memory);
  node.Kind = kind;
  node.Label = label;
  node.Offset = offset;
  node.Length = length;
  node.Value = value;
  return node;
}

// A file of 1200 bytes: a tag with one picture frame whose flags are set, and a finding.
taglayout::Layout SmallLayout() {
  // The tree is nested from the inside out: the image moves into the frame, the frame into the tag
  // and the tag into the root. Each node must be complete before its move, since the local is
  // spent afterwards.
  taglayout::Layout layout = EmptyLayout();
  layout.Root = Node(layout, NodeKind::File, "file", 0, 1200);
  LayoutNode tag = Node(layout, NodeKind::Id3v2, "ID3v2.4 tag", 0, 100, "ID3v2.4.0");
  // The value holds a raw escape byte, the start of a terminal control sequence, so that both
  // output forms must show they escape it.
  LayoutNode frame = Node(layout, NodeKind::Frame, "APIC", 10, 90, "image/png, \x1b[2J");
  // The node keeps the address of this entry, so the entry has to stay in place in the store for
  // as long as the layout is used.
  taglayout::FrameDetails& details = layout.Store->Frames.emplace_back();
  details.ID = "APIC";
  details.DeclaredName = "Attached picture";
  // The frame's 90 bytes are a header of 10 and this body of 80. It runs from 10 to 100, where the
  // tag and the image end as well.
  details.DeclaredSize = 80;
  details.Flags = {"read only", "grouping"};
  frame.Frame = &details;
  LayoutNode image = Node(layout, NodeKind::Field, "image", 40, 60, "PNG 3x2");
  image.Picture = &layout.Store->Pictures.emplace_back(taglayout::PictureDetails{"PNG", 3, 2, true});
  frame.Children.push_back(std::move(image));
  tag.Children.push_back(std::move(frame));
  layout.Root.Children.push_back(std::move(tag));
  // The path {0, 0} leads from the root to its first child, the tag, and on to the tag's first
  // child, the frame at offset 10.
  layout.Findings.push_back({"test-kind", taglayout::Severity::Warning, 10, {0, 0}, "a finding with \"quotes\""});
  return layout;
}

// Both number columns are as wide as the largest number, here the four digits of 1200, and each
// level indents by two more spaces. The frame's size and flags do not appear in this form.
TEST(InspectText, IndentsByDepthAndEscapesControls) {
  std::string out;
  cli::AppendInspectText("a.mp3", SmallLayout(), out);
  EXPECT_EQ(out,
            "a.mp3\n"
            "   0 1200  file\n"
            "   0  100    ID3v2.4 tag: ID3v2.4.0\n"
            "  10   90      APIC (Attached picture): image/png, \\x1b[2J\n"
            "  40   60        image: PNG 3x2\n"
            "findings:\n"
            "  10  warning test-kind: a finding with \"quotes\"\n");
}

// The width counts columns, not bytes: the ellipsis takes three bytes in UTF-8 but one column. The
// line of the root has 15 columns and so fits in 20.
TEST(InspectText, CutsEachLineToTheWidth) {
  std::string out;
  cli::AppendInspectText("a.mp3", SmallLayout(), out, 20);
  EXPECT_NE(out.find("\n  10   90      APIC\xe2\x80\xa6\n"), std::string::npos) << out;  // 19 columns and the ellipsis
  EXPECT_NE(out.find("\n   0 1200  file\n"), std::string::npos) << out;  // short lines stay whole
}

TEST(InspectText, SaysWhenThereAreNoFindings) {
  taglayout::Layout layout = EmptyLayout();
  // With nothing above 0 to print, the number columns shrink to one digit.
  layout.Root = Node(layout, NodeKind::File, "file", 0, 0);
  std::string out;
  cli::AppendInspectText("e.mp3", layout, out);
  EXPECT_EQ(out, "e.mp3\n0 0  file\nfindings: none\n");
}

TEST(InspectText, NamesTheCodePageUnderThePath) {
  taglayout::Layout layout = EmptyLayout();
  layout.Root = Node(layout, NodeKind::File, "file", 0, 0);
  std::string out;
  // kWholeLines stands in the width's place so that the code page can follow it; no line is cut.
  cli::AppendInspectText("e.mp3", layout, out, cli::kWholeLines, "CP932 (guess)");
  EXPECT_EQ(out, "e.mp3\nCode page: CP932 (guess)\n0 0  file\nfindings: none\n");
}

TEST(InspectJson, NamesTheCodePageBeforeTheLayout) {
  taglayout::Layout layout = EmptyLayout();
  layout.Root = Node(layout, NodeKind::File, "file", 0, 0);
  std::string out;
  // The charset key comes between path and layout. Without a name it is left out, as the next
  // test's output shows.
  cli::AppendInspectJson("e.mp3", layout, out, "CP1251");
  EXPECT_EQ(out,
            R"j({"path":"e.mp3","charset":"CP1251","layout":{"kind":"file","label":"file","offset":0,"length":0,)j"
            R"j("value":"","children":[]},"findings":[]})j"
            "\n");
}

// The quote in the path checks that paths are escaped like other strings. Frame and picture
// details come between value and children, and a node without children still writes an empty list.
TEST(InspectJson, NodesWithFrameAndPictureDetails) {
  std::string out;
  cli::AppendInspectJson("a\".mp3", SmallLayout(), out);
  EXPECT_EQ(out,
            R"j({"path":"a\".mp3","layout":{"kind":"file","label":"file","offset":0,"length":1200,"value":"","children":[)j"
            R"j({"kind":"id3v2","label":"ID3v2.4 tag","offset":0,"length":100,"value":"ID3v2.4.0","children":[)j"
            R"j({"kind":"frame","label":"APIC","offset":10,"length":90,"value":"image/png, \u001b[2J","id":"APIC",)j"
            R"j("name":"Attached picture","size":80,"flags":["read only","grouping"],"children":[)j"
            R"j({"kind":"field","label":"image","offset":40,"length":60,"value":"PNG 3x2",)j"
            R"j("picture":{"format":"PNG","width":3,"height":2,"decoded":true},"children":[]}]}]}]},)j"
            R"j("findings":[{"kind":"test-kind","severity":"warning","node_offset":10,"node":[0,0],"text":"a finding with \"quotes\""}]})j"
            "\n");
}

// SmallLayout with a More node after the frame and a finding counted at it.
taglayout::Layout FoldedLayout() {
  // The new node becomes the root's second child, which is why the added finding has the path {1}.
  taglayout::Layout layout = SmallLayout();
  LayoutNode more = Node(layout, NodeKind::More, "1,500 more frames", 100, 1000);
  // Held as a number besides the label, so JSON can give 1500 while the label reads "1,500".
  more.FoldedCount = 1500;
  layout.Root.Children.push_back(std::move(more));
  layout.Findings.push_back({"second-tag", taglayout::Severity::Warning, 100, {1}, "a second tag", 1500});
  return layout;
}

TEST(InspectJson, CountsOfFoldedNodesAndRepeatedFindings) {
  std::string out;
  cli::AppendInspectJson("a.mp3", FoldedLayout(), out);
  EXPECT_NE(out.find(R"j({"kind":"more","label":"1,500 more frames","offset":100,"length":1000,"value":"","count":1500,"children":[]})j"),
            std::string::npos) << out;
  EXPECT_NE(out.find(R"j("node":[1],"text":"a second tag","count":1500})j"), std::string::npos) << out;
  // A finding met once carries no count key, so its text must not be followed by one.
  EXPECT_EQ(out.find(R"j("text":"a finding with \"quotes\"","count")j"), std::string::npos) << out;
}

TEST(InspectText, CountsARepeatedFinding) {
  std::string out;
  cli::AppendInspectText("a.mp3", FoldedLayout(), out);
  EXPECT_NE(out.find("warning second-tag: a second tag (1500 times)\n"), std::string::npos) << out;
}

// What leaves in pieces joins to what is written whole, in both forms.
TEST(InspectOutput, PiecesJoinToTheWholeText) {
  std::string whole, joined, piece;
  std::size_t pieces = 0;
  // A size of 1 makes text leave as early as it can. The callback has to clear the string, or the
  // same bytes would be joined again with the next piece.
  const cli::TextSpill spill{1, [&](std::string& text) {
                               joined += text;
                               text.clear();
                               ++pieces;
                             }};
  cli::AppendInspectJson("a.mp3", FoldedLayout(), whole);
  cli::AppendInspectJson("a.mp3", FoldedLayout(), piece, {}, spill);
  // What is left after the last early piece stays in the output string, so it has to be added at
  // the end.
  EXPECT_EQ(joined + piece, whole);
  EXPECT_GT(pieces, 4u);
  // The callback refers to joined itself, so emptying the strings is enough to use the same spill
  // again for the text form.
  whole.clear(), joined.clear(), piece.clear();
  cli::AppendInspectText("a.mp3", FoldedLayout(), whole, 30);
  cli::AppendInspectText("a.mp3", FoldedLayout(), piece, 30, {}, spill);
  EXPECT_EQ(joined + piece, whole);
}

// Images whose every node a streamed layout writes as it goes: many siblings at each level,
// findings about nodes long written, a picture, audio, an ID3v1 block.
std::vector<layouttest::Bytes> StreamedImages() {
  using namespace layouttest;
  Bytes frames, tags;
  // Odd frames have encoding byte 0 and even ones 9, which ID3v2 does not define, so 750 frames of
  // each sort alternate. The byte 01 in the text needs escaping.
  for (int i = 0; i < 1500; ++i) frames = Join({frames, Frame("TIT2", Join({{i % 2 ? std::uint8_t{0} : std::uint8_t{9}}, Text("x\x01")}))});
  // Tags without frames, one after another, give the root many children, as the frames above do
  // for a single tag.
  for (int i = 0; i < 1500; ++i) tags = Join({tags, Tag(4, {})});
  const Bytes picture = Join({{0}, Text("image/jpeg"), {0, 3}, Text("front"), {0}, testsupport::PngBytes(3, 2)});
  // The last image is empty, so the writers must also cope with a file of no bytes.
  return {
      Join({Tag(3, Join({frames, Frame("APIC", picture)})), testsupport::MpegFrames(1200)}),
      Join({tags, Tag(4, Frame("TIT2", Bytes(1 + 3000, 0), 4))}),
      WithAudioAndV1(Tag(3, Frame("TALB", Join({{0}, Text("\x1b[2J album")})))),
      {},
  };
}

TEST(InspectOutput, StreamedLayoutWritesWhatTheWholeOneWrites) {
  for (const layouttest::Bytes& image : StreamedImages()) {
    // Laid out without folding, since the streamed form is expected to write every node.
    const taglayout::Layout whole = taglayout::LayOutFolding(image, layouttest::TestName, {}, taglayout::Folding::Whole);
    std::string heldJson, heldText;
    cli::AppendInspectJson("a.mp3", whole, heldJson, "CP1252");
    cli::AppendInspectText("a.mp3", whole, heldText, 40, "CP1252");
    // Written in pieces as the listing writes long lines.
    std::string json, jsonPieces, text, textPieces;
    // Text leaves once about 4096 bytes are held. The writer fills json while the callback moves
    // pieces out of it, so both strings must live until Finish.
    cli::InspectJsonWriter jsonWriter("a.mp3", json, "CP1252", {1 << 12, [&](std::string& piece) {
                                        jsonPieces += piece;
                                        piece.clear();
                                      }});
    taglayout::LayOutStreamed(image, layouttest::TestName, {}, jsonWriter);
    // Finish has to come before the comparison, as the end of the output may not be written until
    // then.
    jsonWriter.Finish();
    // The file's size is given at the start because the number columns depend on it and the first
    // lines are written before the layout is complete.
    cli::InspectTextWriter textWriter("a.mp3", image.size(), text, 40, "CP1252", {1 << 12, [&](std::string& piece) {
                                        textPieces += piece;
                                        piece.clear();
                                      }});
    taglayout::LayOutStreamed(image, layouttest::TestName, {}, textWriter);
    textWriter.Finish();
    EXPECT_EQ(jsonPieces + json, heldJson);
    EXPECT_EQ(textPieces + text, heldText);
    // What remains may be at most 8192 bytes, twice the spill size, which shows that the long
    // output did leave in pieces.
    EXPECT_LE(json.size(), std::size_t{1} << 13);
  }
}

// These names are the "kind" values of nodes in the JSON output, so changing one changes what its
// readers see. The list is kept by hand: a new kind is checked only once it is added here.
TEST(InspectJson, EveryKindHasItsName) {
  const std::pair<NodeKind, const char*> kinds[] = {
      {NodeKind::File, "file"},       {NodeKind::Id3v2, "id3v2"},   {NodeKind::Header, "header"},
      {NodeKind::ExtendedHeader, "extended-header"}, {NodeKind::Frame, "frame"}, {NodeKind::Field, "field"},
      {NodeKind::Padding, "padding"}, {NodeKind::Footer, "footer"}, {NodeKind::Audio, "audio"},
      {NodeKind::Apev2, "apev2"},     {NodeKind::Lyrics3, "lyrics3"}, {NodeKind::Id3v1, "id3v1"},
      {NodeKind::Unknown, "unknown"}, {NodeKind::More, "more"}};
  for (const auto& [kind, name] : kinds) EXPECT_EQ(taglayout::KindName(kind), name);
}

}  // namespace
