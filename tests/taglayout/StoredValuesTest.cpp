// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Inflate.h"
#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;

const Bytes kTitle = {0x00, 'S', 'o', 'n', 'g'};
const Bytes kPadding = Bytes(8, 0);

// An ID3v2.3 extended header with a CRC: size 10, the CRC flag, padding size, CRC.
Bytes ExtendedHeader23(std::uint32_t paddingSize, std::uint32_t crc) {
  return Id3Image().UInt32BE(10).Byte(0x80).Byte(0).UInt32BE(paddingSize).UInt32BE(crc);
}

std::string HexCrc(std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", crc);
  return text;
}

// The kinds of the findings that are not notes about the list, in order.
std::vector<std::string> FaultKinds(const taglayout::Layout& layout) {
  std::vector<std::string> kinds;
  for (const taglayout::Finding& finding : layout.Findings)
    if (finding.Level != taglayout::Severity::Note) kinds.emplace_back(finding.Kind);
  return kinds;
}

struct ExtendedCase {
  const char* Name;
  Bytes Image;
  std::string Label;  // of the extended header's field to look at
  std::string Value;
  std::vector<std::string> Kinds;
};

void PrintTo(const ExtendedCase& c, std::ostream* os) { *os << c.Name; }

class ExtendedHeaderTest : public ::testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedHeaderTest, ShowsAndChecksItsValues) {
  const ExtendedCase& c = GetParam();
  const taglayout::Layout layout = LayOutImage(c.Image);
  ExpectSoundTree(layout.Root, c.Image);
  const taglayout::LayoutNode* header = taglayout::NodeAt(layout.Root, std::vector<std::size_t>{0, 1});
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->Kind, taglayout::NodeKind::ExtendedHeader);
  const taglayout::LayoutNode* field = nullptr;
  for (const taglayout::LayoutNode& child : header->Children)
    if (child.Label == c.Label) field = &child;
  ASSERT_NE(field, nullptr) << c.Label;
  EXPECT_EQ(std::string_view(field->Value), c.Value);
  EXPECT_EQ(FaultKinds(layout), c.Kinds);
}

const Bytes kFrames3 = Frame("TIT2", kTitle);
const Bytes kFrames4 = Frame("TIT2", kTitle, 4);

INSTANTIATE_TEST_SUITE_P(
    Crc, ExtendedHeaderTest,
    ::testing::Values(
        ExtendedCase{"ThreeOverTheFrames", WithAudioAndV1(Tag(3, Join({ExtendedHeader23(8, Crc32(kFrames3)), kFrames3, kPadding}), 0x40)),
                     "CRC", HexCrc(Crc32(kFrames3)), {}},
        ExtendedCase{"ThreeWrongShownWhole", WithAudioAndV1(Tag(3, Join({ExtendedHeader23(8, 0xF02A9B88), kFrames3, kPadding}), 0x40)),
                     "CRC", "0xF02A9B88", {"crc-mismatch"}},
        ExtendedCase{"ThreeOverFramesAndPadding",
                     WithAudioAndV1(Tag(3, Join({ExtendedHeader23(8, Crc32(Join({kFrames3, kPadding}))), kFrames3, kPadding}), 0x40)),
                     "padding size", "8", {"crc-covers-padding"}},
        // Computed before unsynchronisation: over the frames as they read once it is undone.
        ExtendedCase{"ThreeUnsynchronisedTag",
                     WithAudioAndV1(Tag(3, Join({ExtendedHeader23(8, Crc32(Frame("TIT2", {0x00, 0xFF, 0xE0}))),
                                                 Id3Image().Raw("TIT2").UInt32BE(3).Fill(2, 0).Append({0x00, 0xFF, 0x00, 0xE0}),
                                                 kPadding}), 0xC0)),
                     "padding size", "8", {}},
        ExtendedCase{"FourOverFramesAndPadding",
                     WithAudioAndV1(Tag(4, Join({ExtendedHeader24(Crc32(Join({kFrames4, kPadding}))), kFrames4, kPadding}), 0x40)),
                     "flag bytes", "1", {}},
        ExtendedCase{"FourOverFramesAlone",
                     WithAudioAndV1(Tag(4, Join({ExtendedHeader24(Crc32(kFrames4)), kFrames4, kPadding}), 0x40)),
                     "flags", "CRC", {"crc-mismatch"}}),
    [](const ::testing::TestParamInfo<ExtendedCase>& param) { return std::string(param.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    StoredValues, ExtendedHeaderTest,
    ::testing::Values(
        ExtendedCase{"PaddingSizeDisagrees",
                     WithAudioAndV1(Tag(3, Join({Id3Image().UInt32BE(6).Fill(2, 0).UInt32BE(100), kFrames3, kPadding}), 0x40)),
                     "padding size", "100", {"padding-size-mismatch"}},
        // 0x0A9260xx: the size as stored, far past the tag.
        ExtendedCase{"SizeShownAsStored", WithAudioAndV1(Tag(3, Join({Id3Image().UInt32BE(177367602).Fill(6, 0), kFrames3}), 0x40)),
                     "size", "177367602", {"size-past-end", "extended-header-size"}},
        ExtendedCase{"FlagBytesNotOne",
                     WithAudioAndV1(Tag(4, Join({Id3Image().Syncsafe32(7).Byte(2).Byte(0).Byte(0), kFrames4}), 0x40)),
                     "flag bytes", "2", {"extended-flag-bytes"}},
        ExtendedCase{"RestrictionsByName",
                     WithAudioAndV1(Tag(4, Join({Id3Image().Syncsafe32(8).Byte(1).Byte(0x10).Byte(1).Byte(0x7D), kFrames4}), 0x40)),
                     "restrictions",
                     "0x7D: at most 64 frames and 128 KB; texts in ISO-8859-1 or UTF-8; texts of at most 30 characters; "
                     "images in PNG or JPEG; images of at most 256x256 pixels",
                     {}}),
    [](const ::testing::TestParamInfo<ExtendedCase>& param) { return std::string(param.param.Name); });

// A compressed frame: its additions, then its stored data.
struct CompressionCase {
  const char* Name;
  std::uint8_t Version;
  Bytes Frame;
  std::string Value;  // of the frame, decoded from the inflated bytes; empty where none
  std::vector<std::string> Kinds;
};

void PrintTo(const CompressionCase& c, std::ostream* os) { *os << c.Name; }

// ID3v2.3: the compression flag and the decompressed size before the data.
Bytes Compressed23(std::uint32_t declared, const Bytes& data, std::string_view id = "TIT2") {
  return Frame(id, Join({Id3Image().UInt32BE(declared), data}), 3, 0, 0x80);
}

// ID3v2.4: compression with a data length indicator, or without one.
Bytes Compressed24(std::optional<std::uint32_t> declared, const Bytes& data) {
  if (!declared) return Frame("TIT2", data, 4, 0, 0x08);
  return Frame("TIT2", Join({Id3Image().Syncsafe32(*declared), data}), 4, 0, 0x09);
}

const Bytes kLongTitle = Join({{0x00}, Bytes(300, 'x')});

class CompressionTest : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(CompressionTest, InflatesAndChecks) {
  const CompressionCase& c = GetParam();
  const Bytes image = WithAudioAndV1(Tag(c.Version, c.Frame));
  const taglayout::Layout layout = LayOutImage(image);
  ExpectSoundTree(layout.Root, image);
  const taglayout::LayoutNode& frame = layout.Root.Children[0].Children[1];
  EXPECT_EQ(std::string_view(frame.Value), c.Value);
  EXPECT_EQ(FaultKinds(layout), c.Kinds);
  if (!c.Value.empty()) {
    // The inflated bytes beside the stored ones, after the header and its additions.
    ASSERT_GE(frame.DecodedBytes.size(), kLongTitle.size());
    EXPECT_EQ(Bytes(frame.DecodedBytes.end() - static_cast<std::ptrdiff_t>(kLongTitle.size()), frame.DecodedBytes.end()), kLongTitle);
    EXPECT_EQ(frame.Children.back().Offset + frame.Children.back().Length, frame.Offset + frame.Length);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CompressionTest,
    ::testing::Values(
        CompressionCase{"ThreeRightSize", 3, Compressed23(301, Compress(kLongTitle)), std::string(300, 'x'), {}},
        CompressionCase{"ThreeWrongDeclaredSize", 3, Compressed23(155, Compress(kLongTitle)), std::string(300, 'x'),
                        {"compressed-size-mismatch"}},
        CompressionCase{"ThreeNotZlib", 3, Compressed23(301, kLongTitle), "", {"not-zlib"}},
        CompressionCase{"ThreeStreamCut", 3, Compressed23(301, [] { Bytes z = Compress(kLongTitle); z.resize(z.size() / 2); return z; }()),
                        "", {"compressed-cut"}},
        CompressionCase{"FourWithLength", 4, Compressed24(301, Compress(kLongTitle)), std::string(300, 'x'), {}},
        CompressionCase{"FourWithoutLength", 4, Compressed24(std::nullopt, Compress(kLongTitle)), std::string(300, 'x'),
                        {"compression-without-length"}},
        // A frame of a few hundred kilobytes that claims and inflates to more than the cap.
        CompressionCase{"BombPastTheCap", 3, Compressed23(0xFFFFFFFF, Compress(Bytes(taglayout::kInflateCap + 4096, 0))), "",
                        {"inflation-capped"}}),
    [](const ::testing::TestParamInfo<CompressionCase>& param) { return std::string(param.param.Name); });

// The cap holds for the file, not for each frame: many frames of a few kilobytes each
// cannot inflate to gigabytes together.
TEST(Inflate, FramesOfAFileShareTheCap) {
  const Bytes picture = Join({{0x00}, Text("image/png"), {0x00, 0x03, 0x00}, Bytes(taglayout::kInflateCap * 2 / 3, 0)});
  const Bytes frame = Compressed23(static_cast<std::uint32_t>(picture.size()), Compress(picture), "APIC");
  const Bytes image = WithAudioAndV1(Tag(3, Join({frame, frame})));
  const taglayout::Layout layout = LayOutImage(image);
  EXPECT_EQ(layout.Root.Children[0].Children[1].DecodedBytes.size(), 10 + 4 + picture.size());
  EXPECT_TRUE(layout.Root.Children[0].Children[2].DecodedBytes.empty());
  EXPECT_EQ(FaultKinds(layout), (std::vector<std::string>{"picture-undecodable", "inflation-capped"}));
}

// A few stored bytes that inflate to thousands of values show no more nodes than they store:
// 1,000 such frames would otherwise show a million.
TEST(Inflate, ValuesOfAFewStoredBytesFoldPastThem) {
  const Bytes values = Join({{0x00}, Bytes(5000, 0x00)});
  const Bytes stored = Compress(values);
  const Bytes image = WithAudioAndV1(Tag(4, Compressed24(static_cast<std::uint32_t>(values.size()), stored)));
  const taglayout::Layout layout = LayOutImage(image);
  ExpectSoundTree(layout.Root, image);
  const taglayout::LayoutNode& frame = layout.Root.Children[0].Children[1];
  ASSERT_EQ(frame.Children.back().Kind, taglayout::NodeKind::More);
  // The header and the data length indicator, then the shown fields and their More node.
  EXPECT_EQ(frame.Children.size(), 2 + stored.size() + 1);
  EXPECT_EQ(frame.Children.back().FoldedCount + stored.size(), 1 + 5000u);
  EXPECT_EQ(frame.Children.back().Offset + frame.Children.back().Length, frame.Offset + frame.Length);
}

TEST(Inflate, StopsAtTheCapWhateverTheDeclaredSize) {
  const Bytes stream = Compress(Bytes(100000, 'a'));
  Bytes capped = {1, 2};
  EXPECT_EQ(taglayout::Inflate(stream, 0xFFFFFFFF, 1000, capped).End, taglayout::InflateEnd::PastCap);
  EXPECT_EQ(capped.size(), 1002u);
  Bytes whole = {1, 2};
  const taglayout::Inflated inflated = taglayout::Inflate(stream, 10, 100000, whole);
  EXPECT_EQ(inflated.End, taglayout::InflateEnd::Complete);
  EXPECT_EQ(inflated.Size, 100000u);
  EXPECT_EQ(whole, Join({{1, 2}, Bytes(100000, 'a')}));
}

}  // namespace
