// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;
using taglayout::NodeKind;

// Lays out small tag images built in memory and compares the resulting tree and findings with
// values worked out by hand. Cases() holds the table: each FileCase pairs an image with the nodes
// and findings expected of it, and the single parameterised test runs once per case. The builders
// ahead of the table make the parts whose sizes need care, while the shared helpers wrap them in a
// tag, audio and an ID3v1 block. Offsets in the table are absolute, so a change to kSong,
// kPadding5 or a builder moves the numbers of the cases that use it.
struct ExpectedNode {
  // Child indices from the root down: {0, 1, 2} is the third child of the second child of the
  // root's first child.
  std::vector<std::size_t> Path;
  NodeKind Kind;
  // Counted from the start of the file, not of the parent: in SecondTag the tag at 30 has its
  // frame at 40.
  std::uint64_t Offset;
  // Bytes as stored, header included: a TIT2 frame holding kSong is 10 + 5 = 15.
  std::uint64_t Length;
};

// A finding expected on one node, which need not be listed among the case's Nodes.
struct ExpectedFinding {
  std::vector<std::size_t> Path;
  std::string TextPart;  // a part of the finding's text
};

struct FileCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* Name;
  Bytes Image;
  // A selection: a node left out is still checked for bounds and order by ExpectSoundTree, but not
  // for its kind or exact place.
  std::vector<ExpectedNode> Nodes;
  std::vector<ExpectedFinding> Findings;  // all of them, in order
};

const Bytes kSong = {0x00, 'S', 'o', 'n', 'g'};  // encoding: ISO-8859-1, "Song"
// With one frame of kSong it gives a body of 15 + 5 = 20 and so a tag of 30 bytes, which is why
// audio starts at 30 in many cases.
const Bytes kPadding5(5, 0);

// An ID3v2.4 frame of 256 bytes whose size is written as a plain integer (00 00 01 00),
// which reads as a syncsafe 128 too: only the plain reading meets the next frame.
Bytes PlainSizeTag() {
  // Version 3 passed to Frame is what writes the plain size inside a version 4 tag. The frame runs
  // from 10 to 10 + 10 + 256 = 276, where TIT2 starts; read as 128 it would end at 148, among the
  // 'a' bytes, which form no frame ID.
  return Tag(4, Join({Frame("ZZZZ", Bytes(256, 'a'), 3), Frame("TIT2", kSong, 4), Bytes(10, 0)}));
}

// A TIT2 frame of "A", U+00FF, U+00E0, unsynchronised: FF E0 is stored as FF 00 E0. The size
// counts the bytes as decoded.
Bytes UnsynchronisedTitle() {
  // Size 4 against five stored bytes: the frame ends at 25 in the file, but a walk that counts
  // stored bytes stops at 24, on the E0. The TagUnsynchronised case expects its finding on the
  // field holding that byte.
  return Id3Image().Raw("TIT2").UInt32BE(4).Byte(0).Byte(0).Append({0x00, 'A', 0xFF, 0x00, 0xE0});
}

// The same in ID3v2.4 as a frame of its own: flags unsynchronisation and data length
// indicator, which gives the decoded size.
Bytes UnsynchronisedFrame24() {
  // The frame size 9 counts stored bytes: 4 of the length indicator and 5 of text, so the frame
  // takes 10 + 9 = 19. The indicator says 4, the text once the inserted 00 is dropped.
  return Id3Image().Raw("TIT2").Syncsafe32(9).Byte(0).Byte(0x03).Syncsafe32(4).Append({0x00, 'A', 0xFF, 0x00, 0xE0});
}

Bytes ExtendedHeader23() {
  // The size 6 leaves out its own four bytes, so the whole header takes 10. The padding size 10
  // has to match the Bytes(10, 0) that the case puts after its frame.
  return Id3Image().UInt32BE(6).Byte(0).Byte(0).UInt32BE(10);  // size, flags, padding size
}

// Ten bytes that mirror the tag header. The size must repeat the header's, which counts neither
// header nor footer: 15 for one frame of kSong, in a tag of 10 + 15 + 10 = 35 bytes.
Bytes Footer(std::uint32_t size) { return Id3Image().Raw("3DI").Byte(4).Byte(0).Byte(0x10).Syncsafe32(size); }

// APEv2 without a header: one item "Title" = "Ape" of 17 bytes, then its 32-byte footer.
Bytes ApeTag() {
  // Numbers here are little-endian, unlike those of ID3v2. The item takes 4 + 4 + 5 + 1 + 3 = 17
  // bytes: value size, flags, key, its terminator and value.
  Id3Image ape;
  ape.Byte(3).Fill(3, 0).Fill(4, 0).Raw("Title").Byte(0).Raw("Ape");  // value size, flags, key, value
  ape.Raw("APETAGEX").Byte(0xD0).Byte(0x07).Fill(2, 0);                  // version 2000
  // The size 49 counts the item and this footer, 17 + 32; a longer key or value must raise it, and
  // the value size above if the value grows.
  return ape.Byte(49).Fill(3, 0).Byte(1).Fill(3, 0).Fill(4, 0).Fill(8, 0);  // size, items, flags, reserved
}

// Lyrics3 v2 with one field "LYR" of 5 bytes: its size 24 counts LYRICSBEGIN and the field.
Bytes LyricsBlock() { return Text("LYRICSBEGINLYR00005hello000024LYRICS200"); }

// An ID3v2.4 tag of one TPE1 frame with a footer, as a tag appended at the end: 35 bytes.
Bytes AppendedTag() { return Join({Tag(4, Frame("TPE1", kSong, 4), 0x10), Footer(15)}); }

// Leading junk of 2047 bytes with four at 297 that look like an MPEG header, then a tag.
Bytes JunkWithFalseSync() {
  // 297 + 4 + 1746 = 2047 bytes of junk. The rest of it is all 'j', so no other header follows the
  // four bytes to confirm them, and the case expects one Unknown node up to the tag.
  return Id3Image().Fill(297, 'j').Append({0xFF, 0xFB, 0x90, 0x00}).Fill(2047 - 301, 'j').Append(
      Tag(3, Join({Frame("TIT2", kSong), kPadding5})));
}

Bytes Picture(const Bytes& image) {
  // The zeros on either side of the type end the MIME string and an empty description. The image
  // starts 1 + 10 + 3 = 14 bytes into the body, at 34 in a file whose first frame is at 10.
  return Join({{0x00}, Text("image/jpeg"), {0x00, 0x03, 0x00}, image});  // encoding, MIME, type, description
}

// WithAudioAndV1 keeps the ID3v1 block at 640 by shortening the audio: APE and Lyrics3 tails of 49
// + 39 = 88 bytes start at 552. Child 0 of a tag or frame is its header where it has one, so a
// tag's first frame is usually {0, 1}. A frame that declares too much is expected cut at the tag's
// end: 50 declared bytes at offset 10 still give a node of 15. An empty findings list asserts that
// the layout reports none.
std::vector<FileCase> Cases() {
  return {
      {"PlainTwoThree", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), Bytes(20, 0)}))),
       {{{0}, NodeKind::Id3v2, 0, 45}, {{0, 0}, NodeKind::Header, 0, 10}, {{0, 1}, NodeKind::Frame, 10, 15},
        {{0, 1, 0}, NodeKind::Header, 10, 10}, {{0, 1, 1}, NodeKind::Field, 20, 1}, {{0, 1, 2}, NodeKind::Field, 21, 4},
        {{0, 2}, NodeKind::Padding, 25, 20},
        {{1}, NodeKind::Audio, 45, 595}, {{1, 0}, NodeKind::Header, 45, 4}, {{2}, NodeKind::Id3v1, 640, 128}},
       {}},
      {"TwoTwoThreeCharacterIDs",
       WithAudioAndV1(Tag(2, Join({Frame22("TT2", kSong), Frame22("COM", Join({{0x00}, Text("eng"), {0x00}, Text("hi")})),
                                   Bytes(10, 0)}))),
       {{{0}, NodeKind::Id3v2, 0, 44}, {{0, 1}, NodeKind::Frame, 10, 11}, {{0, 1, 0}, NodeKind::Header, 10, 6},
        {{0, 2}, NodeKind::Frame, 21, 13}, {{0, 2, 2}, NodeKind::Field, 28, 3},
        {{0, 3}, NodeKind::Padding, 34, 10}},
       {{{0, 1, 0}, "the list's walk stops: the ID is not made of"}}},
      {"FourSyncsafeSizes",
       WithAudioAndV1(Tag(4, Join({Frame("COMM", Join({{0x00}, Text("eng"), {0x00}, Bytes(195, 'x')}), 4), Bytes(10, 0)}))),
       {{{0}, NodeKind::Id3v2, 0, 230}, {{0, 1}, NodeKind::Frame, 10, 210}, {{0, 1, 4}, NodeKind::Field, 25, 195},
        {{0, 2}, NodeKind::Padding, 220, 10}},
       {}},
      {"FourPlainIntegerSizes", WithAudioAndV1(PlainSizeTag()),
       {{{0}, NodeKind::Id3v2, 0, 301}, {{0, 1}, NodeKind::Frame, 10, 266}, {{0, 1, 1}, NodeKind::Field, 20, 256},
        {{0, 2}, NodeKind::Frame, 276, 15}, {{0, 3}, NodeKind::Padding, 291, 10}},
       {{{0, 1, 0}, "a plain integer, not syncsafe"}, {{0, 1, 1}, "the list's walk stops"}}},
      {"TagUnsynchronised", WithAudioAndV1(Tag(3, Join({UnsynchronisedTitle(), kPadding5}), 0x80)),
       {{{0}, NodeKind::Id3v2, 0, 30}, {{0, 1}, NodeKind::Frame, 10, 15}, {{0, 1, 1}, NodeKind::Field, 20, 1},
        {{0, 1, 2}, NodeKind::Field, 21, 4}, {{0, 2}, NodeKind::Padding, 25, 5}},
       {{{0, 1, 2}, "the list's walk stops: the ID is not made of"}}},
      {"FrameUnsynchronised", WithAudioAndV1(Tag(4, Join({UnsynchronisedFrame24(), kPadding5}))),
       {{{0}, NodeKind::Id3v2, 0, 34}, {{0, 1}, NodeKind::Frame, 10, 19}, {{0, 1, 1}, NodeKind::Field, 20, 4},
        {{0, 1, 2}, NodeKind::Field, 24, 1}, {{0, 1, 3}, NodeKind::Field, 25, 4}, {{0, 2}, NodeKind::Padding, 29, 5}},
       {}},
      {"ExtendedHeaderTwoThree", WithAudioAndV1(Tag(3, Join({ExtendedHeader23(), Frame("TIT2", kSong), Bytes(10, 0)}), 0x40)),
       {{{0, 1}, NodeKind::ExtendedHeader, 10, 10}, {{0, 1, 2}, NodeKind::Field, 16, 4}, {{0, 2}, NodeKind::Frame, 20, 15},
        {{0, 3}, NodeKind::Padding, 35, 10}},
       {}},
      {"ExtendedHeaderFour",
       WithAudioAndV1(Tag(4, Join({ExtendedHeader24(Crc32(Join({Frame("TIT2", kSong, 4), Bytes(10, 0)}))), Frame("TIT2", kSong, 4),
                                   Bytes(10, 0)}), 0x40)),
       {{{0, 1}, NodeKind::ExtendedHeader, 10, 12}, {{0, 1, 3}, NodeKind::Field, 16, 6}, {{0, 2}, NodeKind::Frame, 22, 15},
        {{0, 3}, NodeKind::Padding, 37, 10}},
       {}},
      {"FooterFour", WithAudioAndV1(Join({Tag(4, Frame("TIT2", kSong, 4), 0x10), Footer(15)})),
       {{{0}, NodeKind::Id3v2, 0, 35}, {{0, 1}, NodeKind::Frame, 10, 15}, {{0, 2}, NodeKind::Footer, 25, 10},
        {{1}, NodeKind::Audio, 35, 605}},
       {}},
      {"PaddingWithJunk", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), {0, 0, 0, 'x', 0, 0}}))),
       {{{0, 2}, NodeKind::Padding, 25, 6}},
       {{{0, 2}, "non-zero bytes, the first at offset 28"}}},
      {"ApeAndLyricsAfterTheAudio", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), kPadding5})), Join({ApeTag(), LyricsBlock()})),
       {{{1}, NodeKind::Audio, 30, 522}, {{2}, NodeKind::Apev2, 552, 49}, {{2, 0}, NodeKind::Field, 552, 17},
        {{2, 1}, NodeKind::Footer, 569, 32}, {{3}, NodeKind::Lyrics3, 601, 39}, {{3, 1}, NodeKind::Field, 612, 13},
        {{4}, NodeKind::Id3v1, 640, 128}},
       {}},
      {"AppendedTagBeforeId3v1", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), kPadding5})), AppendedTag()),
       {{{1}, NodeKind::Audio, 30, 575}, {{2}, NodeKind::Id3v2, 605, 35}, {{2, 1}, NodeKind::Frame, 615, 15},
        {{2, 2}, NodeKind::Footer, 630, 10}, {{3}, NodeKind::Id3v1, 640, 128}},
       {}},
      {"AppendedTagAfterApe",
       WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), kPadding5})), Join({ApeTag(), AppendedTag()})),
       {{{1}, NodeKind::Audio, 30, 526}, {{2}, NodeKind::Apev2, 556, 49}, {{3}, NodeKind::Id3v2, 605, 35},
        {{4}, NodeKind::Id3v1, 640, 128}},
       {}},
      {"AppendedTagBeforeApeAndLyrics",
       WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), kPadding5})), Join({AppendedTag(), ApeTag(), LyricsBlock()})),
       {{{1}, NodeKind::Audio, 30, 487}, {{2}, NodeKind::Id3v2, 517, 35}, {{2, 2}, NodeKind::Footer, 542, 10},
        {{3}, NodeKind::Apev2, 552, 49}, {{4}, NodeKind::Lyrics3, 601, 39}, {{5}, NodeKind::Id3v1, 640, 128}},
       {}},
      {"Id3v1BeforeAppendedTag",
       Id3Image().Append(Tag(3, Join({Frame("TIT2", kSong), kPadding5}))).AudioTo(640).V1Block("Title", "", "", "", "", 0, 17).Append(AppendedTag()),
       {{{1}, NodeKind::Audio, 30, 610}, {{2}, NodeKind::Id3v1, 640, 128}, {{3}, NodeKind::Id3v2, 768, 35}},
       {}},
      {"FooterWithoutItsHeaderIsNoTag", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), kPadding5})), Footer(15)),
       {{{1}, NodeKind::Audio, 30, 610}, {{2}, NodeKind::Id3v1, 640, 128}},
       {}},
      {"JunkWithAFalseSyncBeforeATag", Id3Image().Append(JunkWithFalseSync()).AudioTo(2600).V1Block("Title", "", "", "", "", 0, 17),
       {{{0}, NodeKind::Unknown, 0, 2047}, {{1}, NodeKind::Id3v2, 2047, 30}, {{2}, NodeKind::Audio, 2077, 523},
        {{3}, NodeKind::Id3v1, 2600, 128}},
       {{{0}, "2047 bytes that belong to no tag"}, {{1}, "an ID3v2 tag out of place"}}},
      {"SecondTag",
       WithAudioAndV1(Join({Tag(3, Join({Frame("TIT2", kSong), kPadding5})), Tag(4, Frame("TPE1", kSong, 4))})),
       {{{0}, NodeKind::Id3v2, 0, 30}, {{1}, NodeKind::Id3v2, 30, 25}, {{1, 1}, NodeKind::Frame, 40, 15},
        {{2}, NodeKind::Audio, 55, 585}},
       {{{1}, "a second ID3v2 tag"}}},
      {"TagOutOfPlace", WithAudioAndV1(Join({Bytes(20, 'j'), Tag(3, Join({Frame("TIT2", kSong), kPadding5}))})),
       {{{0}, NodeKind::Unknown, 0, 20}, {{1}, NodeKind::Id3v2, 20, 30}, {{2}, NodeKind::Audio, 50, 590}},
       {{{0}, "20 bytes that belong to no tag"}, {{1}, "an ID3v2 tag out of place"}}},
      {"FrameRunsPastTheTag",
       WithAudioAndV1(Tag(3, Join({Id3Image().Raw("TIT2").UInt32BE(50).Byte(0).Byte(0), kSong}))),
       {{{0}, NodeKind::Id3v2, 0, 25}, {{0, 1}, NodeKind::Frame, 10, 15}, {{1}, NodeKind::Audio, 25, 615}},
       {{{0, 1}, "declares 50 bytes and runs past the end of the tag"}}},
      {"FrameRunsPastTheFile",
       WithAudioAndV1(Tag(3, Join({Id3Image().Raw("TIT2").UInt32BE(5000).Byte(0).Byte(0), kSong}))),
       {{{0, 1}, NodeKind::Frame, 10, 15}},
       {{{0, 1}, "declares 5000 bytes and runs past the end of the file"},
        {{0, 1, 0}, "the list's walk stops: the frame declares more bytes than the file holds"}}},
      {"GarbageInFlagBytes", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong, 3, 0x1F, 0x01), kPadding5}))),
       {{{0, 1, 0}, NodeKind::Header, 10, 10}},
       {{{0, 1, 0}, "undefined frame flag bits set: 0x1F in the status byte, 0x01 in the format byte"}}},
      {"EmptyTextFrame", WithAudioAndV1(Tag(3, Join({Frame("TPE1", {0x00}), kPadding5}))),
       {{{0, 1}, NodeKind::Frame, 10, 11}},
       {{{0, 1}, "an empty text frame"}}},
      {"RepeatedFrame", WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), Frame("TIT2", kSong), kPadding5}))),
       {{{0, 2}, NodeKind::Frame, 25, 15}},
       {{{0, 2}, "a second TIT2 frame: a tag holds only one"}}},
      {"PictureThatCannotBeDecoded", WithAudioAndV1(Tag(3, Join({Frame("APIC", Picture(Text("nope"))), kPadding5}))),
       {{{0, 1, 5}, NodeKind::Field, 34, 4}},
       {{{0, 1, 5}, "the picture cannot be decoded"}}},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Without it a failure would dump the raw bytes of the case.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.Name; }

class LayoutFixtureTest : public ::testing::TestWithParam<FileCase> {};

// Gives {0, 1} as "root/0/1" and an empty path as "root". The test compares paths in this form
// too, so a mismatch prints both readably.
std::string PathText(const std::vector<std::size_t>& path) {
  std::string text = "root";
  for (const std::size_t index : path) text += "/" + std::to_string(index);
  return text;
}

TEST_P(LayoutFixtureTest, HasTheNodesAndFindings) {
  const FileCase& c = GetParam();
  // The nodes' Bytes must point into this very image, as ExpectSoundTree compares addresses;
  // laying out a copy would fail there.
  const taglayout::Layout layout = LayOutImage(c.Image);
  // A fatal failure inside leaves only that function, so the checks below still run.
  ExpectSoundTree(layout.Root, c.Image);
  // The tree check only sets upper bounds. This one makes the root span the whole file, and with
  // those bounds its offset can only be 0.
  EXPECT_EQ(layout.Root.Length, c.Image.size());
  for (const ExpectedNode& expected : c.Nodes) {
    const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, expected.Path);
    // Fatal, because the lines below dereference the node; a path that leads nowhere ends the case
    // here.
    ASSERT_NE(node, nullptr) << PathText(expected.Path);
    // Compared by name so that a failure shows words instead of enum values.
    EXPECT_EQ(taglayout::KindName(node->Kind), taglayout::KindName(expected.Kind)) << PathText(expected.Path);
    EXPECT_EQ(node->Offset, expected.Offset) << PathText(expected.Path) << " " << node->Label;
    EXPECT_EQ(node->Length, expected.Length) << PathText(expected.Path) << " " << node->Label;
  }
  // Fatal, as the loop indexes both lists by the same i. The first finding's text is printed to
  // show what turned up, with an empty list guarded.
  ASSERT_EQ(layout.Findings.size(), c.Findings.size()) << (layout.Findings.empty() ? "" : layout.Findings[0].Text);
  for (std::size_t i = 0; i < c.Findings.size(); ++i) {
    const taglayout::Finding& finding = layout.Findings[i];
    EXPECT_EQ(PathText(finding.NodePath), PathText(c.Findings[i].Path)) << finding.Text;
    // Only a part has to match, so wording around it may change without touching the table.
    EXPECT_NE(finding.Text.find(c.Findings[i].TextPart), std::string::npos) << finding.Text;
    // The offset a finding carries must agree with the node its path leads to.
    EXPECT_EQ(finding.NodeOffset, taglayout::NodeAt(layout.Root, finding.NodePath)->Offset);
  }
}

// The last argument names each test after its case instead of its index, so one case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Files, LayoutFixtureTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FileCase>& param) { return std::string(param.param.Name); });

}  // namespace
