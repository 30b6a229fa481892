// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameHeader.h"
#include "LayoutChecks.h"
#include "LayoutImages.h"
#include "PictureFormat.h"

namespace {

using namespace layouttest;
using taglayout::LayoutNode;
using taglayout::NodeKind;

// Builds small ID3, lyrics, picture and MPEG header images in memory and checks what the layout
// and decoding functions make of them. Layout tests pass an image to LayOutImage and index down
// the node tree: where the image opens with a tag, that tag is the root's first child, its header
// is the tag's first child and the frames follow. The table tests run one body over named cases.
// kSong is the shared text frame body, an encoding byte and four letters, so a frame holding it
// takes 10 + 5 = 15 bytes.
const Bytes kSong = {0x00, 'S', 'o', 'n', 'g'};

// Two layouts say the same: kinds, labels, places, values, details and findings.
void ExpectSameTree(const LayoutNode& a, const LayoutNode& b) {
  // A fatal check ends only the current call, so a differing kind skips this node's subtree while
  // its siblings are still compared.
  ASSERT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.Label, b.Label);
  EXPECT_EQ(a.Offset, b.Offset);
  EXPECT_EQ(a.Length, b.Length);
  EXPECT_EQ(a.Value, b.Value);
  EXPECT_EQ(a.DecodedBytes, b.DecodedBytes);
  EXPECT_EQ(bool(a.Frame), bool(b.Frame));
  if (a.Frame && b.Frame) {
    EXPECT_EQ(a.Frame->Flags, b.Frame->Flags);
  }
  // Must stop here on a difference, since the loop indexes b.Children by the size of a.Children.
  ASSERT_EQ(a.Children.size(), b.Children.size());
  for (std::size_t i = 0; i < a.Children.size(); ++i) ExpectSameTree(a.Children[i], b.Children[i]);
}

TEST(Unsynchronisation, TagLevelShowsDecodedBytesBesideStored) {
  // "A", U+00FF, U+00E0 stored as 41 FF 00 E0; the frame size counts the decoded bytes.
  const Bytes frame = Id3Image().Raw("TIT2").UInt32BE(4).Byte(0).Byte(0).Append({0x00, 'A', 0xFF, 0x00, 0xE0});
  // Flag 0x80 in the tag header marks the whole tag as unsynchronised, which is why a frame size
  // of 4 covers five stored bytes.
  const Bytes image = WithAudioAndV1(Tag(3, frame, 0x80));
  const taglayout::Layout layout = LayOutImage(image);
  const LayoutNode& node = layout.Root.Children[0].Children[1];
  EXPECT_EQ(node.Bytes.size(), 15u);
  EXPECT_EQ(Bytes(node.Bytes.begin() + 10, node.Bytes.end()), (Bytes{0x00, 'A', 0xFF, 0x00, 0xE0}));
  // Past the 10 byte frame header, dropping the zero after FF leaves 4 of the 5 stored data bytes.
  EXPECT_EQ(Bytes(node.DecodedBytes.begin() + 10, node.DecodedBytes.end()), (Bytes{0x00, 'A', 0xFF, 0xE0}));
  EXPECT_EQ(node.Value, "A\xC3\xBF\xC3\xA0");
  EXPECT_EQ(layout.Root.Children[0].DecodedBytes.size(), 24u);  // header and the decoded frame
}

TEST(Unsynchronisation, FrameLevelKeepsHeaderAndDecodesData) {
  // The frame size 9 is the 4 byte data length plus 5 stored bytes. Flags 0x03 combine
  // unsynchronisation (0x02) with the data length indicator (0x01), and the length 4 counts the
  // decoded bytes.
  const Bytes frame =
      Id3Image().Raw("TIT2").Syncsafe32(9).Byte(0).Byte(0x03).Syncsafe32(4).Append({0x00, 'A', 0xFF, 0x00, 0xE0});
  const taglayout::Layout layout = LayOutImage(WithAudioAndV1(Tag(4, frame)));
  const LayoutNode& node = layout.Root.Children[0].Children[1];
  EXPECT_EQ(node.Frame->Flags, (std::vector<std::string>{"unsynchronisation", "data length indicator"}));
  // The first 14 bytes, header and data length, stay as stored; only the data after them is
  // decoded.
  EXPECT_EQ(node.DecodedBytes, Join({Bytes(frame.begin(), frame.begin() + 14), {0x00, 'A', 0xFF, 0xE0}}));
  EXPECT_EQ(node.Value, "A\xC3\xBF\xC3\xA0");
  EXPECT_TRUE(layout.Findings.empty());
}

TEST(Unsynchronisation, StoredBytesWithoutItHaveNoDecodedCopy) {
  const taglayout::Layout layout = LayOutImage(WithAudioAndV1(Tag(3, Frame("TIT2", kSong))));
  EXPECT_TRUE(layout.Root.Children[0].DecodedBytes.empty());
  EXPECT_TRUE(layout.Root.Children[0].Children[1].DecodedBytes.empty());
}

TEST(NodeSearch, SmallestNodeHoldingAByte) {
  const taglayout::Layout layout = LayOutImage(WithAudioAndV1(Tag(3, Join({Frame("TIT2", kSong), Bytes(10, 0)}))));
  // The tag header takes bytes 0 to 9, the frame 10 to 24 and the padding 25 to 34. Byte 22 is in
  // the text, which starts at 21 after the encoding byte, so the path is tag 0, frame 1, text 2.
  EXPECT_EQ(taglayout::SmallestNodeHolding(layout.Root, 22), (std::vector<std::size_t>{0, 1, 2}));  // text
  EXPECT_EQ(taglayout::SmallestNodeHolding(layout.Root, 10), (std::vector<std::size_t>{0, 1, 0}));  // header
  EXPECT_EQ(taglayout::SmallestNodeHolding(layout.Root, 30), (std::vector<std::size_t>{0, 2}));     // padding
  EXPECT_EQ(taglayout::SmallestNodeHolding(layout.Root, 100), (std::vector<std::size_t>{1}));       // audio
  // The image ends at byte 767, so no node holds 768. The empty path means "none" here, while
  // NodeAt takes an empty path as the root.
  EXPECT_TRUE(taglayout::SmallestNodeHolding(layout.Root, 768).empty());
  EXPECT_EQ(taglayout::NodeAt(layout.Root, std::vector<std::size_t>{0, 9}), nullptr);
  EXPECT_EQ(taglayout::NodeAt(layout.Root, std::vector<std::size_t>{}), &layout.Root);
}

// Sizes that claim more than there is, and bytes that end anywhere: each node stays inside
// its parent and the file, and the same bytes give the same layout.
struct HostileCase {
  // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* Name;
  Bytes Image;
};

// GoogleTest finds this by argument lookup and prints the name instead of the object's raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.Name; }

class HostileLayoutTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileLayoutTest, StaysInsideTheFileAndRepeats) {
  const Bytes& image = GetParam().Image;
  const taglayout::Layout first = LayOutImage(image);
  ExpectSoundTree(first.Root, image);
  const taglayout::Layout second = LayOutImage(image);
  ExpectSameTree(first.Root, second.Root);
  ASSERT_EQ(first.Findings.size(), second.Findings.size());
  // A finding points at its node by path, so each path must still lead to a node in the finished
  // tree.
  for (const taglayout::Finding& finding : first.Findings) EXPECT_NE(taglayout::NodeAt(first.Root, finding.NodePath), nullptr);
}

// Each case breaks one size or boundary. In AdditionsBeyondFrame, flags 0x4D ask for a group byte,
// an encryption byte and a 4 byte data length, 6 bytes in a frame of 2. FooterCut declares 5 bytes
// and a footer, but only 7 of the footer's 10 bytes follow them. LyricsSizeBeyondFile claims
// 999999 bytes in a file of 45.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HostileLayoutTest,
    ::testing::Values(HostileCase{"Empty", {}}, HostileCase{"HeaderCut", Text("ID3\x03")},
                      HostileCase{"TagSizeBeyondFile", Id3Image().V2Header(3, 0, 0x0FFFFFFF).Append(Frame("TIT2", kSong))},
                      HostileCase{"SizeBytesNotSyncsafe", Id3Image().V2Header(4).UInt32BE(0xFFFFFFFF).Append(Frame("TIT2", kSong, 4))},
                      HostileCase{"ExtendedHeaderBeyondTag", Tag(3, Id3Image().UInt32BE(0xFFFFFFF0).Fill(6, 0), 0x40)},
                      HostileCase{"ExtendedHeaderFourTooShort", Tag(4, Id3Image().Syncsafe32(2).Byte(1).Byte(0x70), 0x40)},
                      HostileCase{"ExtendedFlagDataBeyondHeader", Tag(4, Id3Image().Syncsafe32(7).Byte(1).Byte(0x20).Byte(0x7F), 0x40)},
                      HostileCase{"FrameHeaderCut", Tag(3, Text("TIT2\x00\x00"))},
                      HostileCase{"AdditionsBeyondFrame", Tag(4, Id3Image().Raw("TIT2").Syncsafe32(2).Byte(0).Byte(0x4D).Fill(2, 1))},
                      HostileCase{"FooterCut", Id3Image().V2Header(4, 0x10, 5).Fill(12, 0)},
                      HostileCase{"UnsynchronisedEndingInFF", Tag(3, Join({Frame("TIT2", {0x00, 0xFF}), {0xFF}}), 0x80)},
                      HostileCase{"ApeSizeBeyondFile", Join({Bytes(40, 0x20), Text("APETAGEX"), {0xD0, 0x07, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
                                                             Bytes(16, 0)})},
                      HostileCase{"LyricsSizeBeyondFile", Join({Bytes(30, 0x20), Text("999999LYRICS200")})},
                      HostileCase{"LyricsOneWithoutBegin", Join({Bytes(30, 0x20), Text("LYRICSEND")})},
                      HostileCase{"OnlyAnId3v1Block", Id3Image().V1Block("t", "a", "b", "1999", "c", 0, 255)},
                      HostileCase{"ZeroSizedFrames", Tag(3, Join({Frame("TIT2", {}), Frame("TPE1", {}), Frame("APIC", {})}))}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.Name); });

struct PictureCase {
  const char* Name;
  Bytes Image;
  // Format name, then width x height; a header that gives no size ends in "cannot be decoded".
  const char* Summary;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.Name; }

class PictureFormatTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFormatTest, NamesFormatAndPixelSize) {
  EXPECT_EQ(taglayout::PictureSummary(taglayout::ReadPictureDetails(GetParam().Image)), GetParam().Summary);
}

// JPEG stores height before width, high byte first: 01 00 02 00 is height 256, width 512. GIF
// stores width first, low byte first: 10 00 20 00 is 16x32. A known signature keeps its format
// name even when the size can't be read, while an unknown one gives no name.
INSTANTIATE_TEST_SUITE_P(
    Headers, PictureFormatTest,
    ::testing::Values(
        // SOI, an APP0 segment of 4 bytes, SOF0: length, precision, height 2, width 3
        PictureCase{"JpegAfterApp0", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x02, 0x00, 0x03},
                    "JPEG 3x2"},
        PictureCase{"JpegProgressive", {0xFF, 0xD8, 0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0x00, 0x02, 0x00}, "JPEG 512x256"},
        PictureCase{"JpegCutInSegment", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 0x4A}, "JPEG, cannot be decoded"},
        PictureCase{"JpegScanBeforeFrame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, "JPEG, cannot be decoded"},
        PictureCase{"PngCut", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, "PNG, cannot be decoded"},
        PictureCase{"Gif87", Join({Text("GIF87a"), {0x10, 0x00, 0x20, 0x00}}), "GIF 16x32"},
        PictureCase{"Bitmap", Text("BM...."), "cannot be decoded"}),
    [](const ::testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.Name); });

struct MpegCase {
  const char* Name;
  Bytes Header;
  const char* Summary;  // empty: not a valid header
};

void PrintTo(const MpegCase& c, std::ostream* os) { *os << c.Name; }

class MpegHeaderTest : public ::testing::TestWithParam<MpegCase> {};

TEST_P(MpegHeaderTest, DecodesVersionLayerRatesAndChannels) {
  const auto header = mpegaudio::DecodeFrameHeader(GetParam().Header);
  // A rejected header becomes an empty string, so one comparison covers both valid and invalid
  // cases.
  EXPECT_EQ(header ? mpegaudio::Describe(*header) : std::string(), GetParam().Summary);
}

// In 90 the high four bits are bitrate index 9, 128 kbit/s for MPEG-1 Layer III, and the next two
// bits 00 mean 44100 Hz. Index 0 is valid as free format, but index 15 (F0) and sample rate bits
// 11 (9C) are refused. EB carries the reserved version bits 01, and 7B clears a sync bit.
INSTANTIATE_TEST_SUITE_P(
    Headers, MpegHeaderTest,
    ::testing::Values(MpegCase{"Mpeg1Layer3", {0xFF, 0xFB, 0x90, 0x40}, "MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo"},
                      MpegCase{"Mpeg2Layer3Mono", {0xFF, 0xF3, 0x84, 0xC0}, "MPEG-2 Layer III, 64 kbit/s, 24000 Hz, mono"},
                      MpegCase{"Mpeg25", {0xFF, 0xE3, 0x18, 0x80}, "MPEG-2.5 Layer III, 8 kbit/s, 8000 Hz, dual channel"},
                      MpegCase{"Mpeg1Layer2", {0xFF, 0xFD, 0xE4, 0x00}, "MPEG-1 Layer II, 384 kbit/s, 48000 Hz, stereo"},
                      MpegCase{"ReservedVersion", {0xFF, 0xEB, 0x90, 0x00}, ""},
                      MpegCase{"FreeFormatBitrate", {0xFF, 0xFB, 0x00, 0x00}, "MPEG-1 Layer III, free format, 44100 Hz, stereo"},
                      MpegCase{"BadBitrate", {0xFF, 0xFB, 0xF0, 0x00}, ""},
                      MpegCase{"ReservedSampleRate", {0xFF, 0xFB, 0x9C, 0x00}, ""},
                      MpegCase{"NoSync", {0xFF, 0x7B, 0x90, 0x00}, ""}),
    [](const ::testing::TestParamInfo<MpegCase>& param) { return std::string(param.param.Name); });

TEST(TrailingBlocks, LyricsOneFoundFromItsEnd) {
  const Bytes lyrics = Text("LYRICSBEGINla la laLYRICSEND");
  const Bytes image = WithAudioAndV1(Tag(3, Frame("TIT2", kSong)), lyrics);
  const taglayout::Layout layout = LayOutImage(image);
  // Tag, audio, lyrics and ID3v1 block; the fatal check guards the indexing below.
  ASSERT_EQ(layout.Root.Children.size(), 4u);
  const LayoutNode& block = layout.Root.Children[2];
  EXPECT_EQ(block.Kind, NodeKind::Lyrics3);
  // The ID3v1 block starts at 640 and the lyrics end right before it: 11 + 8 + 9 = 28 bytes, so
  // they start at 612.
  EXPECT_EQ(block.Offset, 640 - lyrics.size());
  EXPECT_EQ(block.Length, lyrics.size());
  ASSERT_EQ(block.Children.size(), 3u);
  // The words lie between the nodes of the begin and end markers.
  EXPECT_EQ(block.Children[1].Value, "la la la");
}

TEST(TrailingBlocks, Id3v1FieldsAndGenreByName) {
  const taglayout::Layout layout =
      LayOutImage(Id3Image().AudioTo(512).V1Block("Title", "Artist", "Album", "1999", "Note", 7, 80));
  const LayoutNode& block = layout.Root.Children.back();
  ASSERT_EQ(block.Kind, NodeKind::Id3v1);
  std::vector<std::string> values;
  for (const LayoutNode& field : block.Children) values.push_back(field.Label + "=" + std::string(field.Value));
  // Comparing the joined list checks order and count along with the values. The zero byte before
  // the track number is what marks a comment field that gives up its last two bytes for a track.
  EXPECT_EQ(values, (std::vector<std::string>{"identifier=TAG", "title=Title", "artist=Artist", "album=Album", "year=1999",
                                              "comment=Note", "zero byte=", "track=7", "genre=80 Folk"}));
}

}  // namespace
