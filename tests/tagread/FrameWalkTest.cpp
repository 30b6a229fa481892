// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Latin1Text.h"
#include "ReadImage.h"
#include "ReadStatus.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::ReadImage;
using testsupport::ReadResult;

// ID3v1 records carry an empty TagID, so their TagName stands in. A mixed list then reads
// "[v1]title", "TIT2", and one comparison covers which records came out and in what order.
std::vector<std::string> IDs(const ReadResult& result) {
  std::vector<std::string> ids;
  for (const auto& r : result.Records) ids.push_back(r.TagID.empty() ? r.TagName : r.TagID);
  return ids;
}

// Ends an image with padding and an ID3v1 block whose one record is "[v1]title".
Bytes WithV1(Id3Image image) {
  // The 16 zeros put bytes that form no frame ID after the last frame, even when the image is
  // already longer than 384 bytes, so the walk ends there and does not run on into the block. A
  // short image comes to 384 + 128 = 512 bytes.
  image.Fill(16, 0x00).PadTo(384);
  // Only the title is set: empty strings and a zero track and genre give no records, so callers
  // can count on exactly one extra entry.
  return image.V1Block("V1", "", "", "", "", 0, 0);
}

// Body bytes of every value, zero and >= 0x80 included.
Bytes Pattern(std::size_t size) {
  Bytes body(size);
  // The step 7 is odd, so 256 bytes in a row take each value once before the pattern repeats.
  // Index 18 gives 127, index 19 gives 134, and index 73 gives 512, which is stored as 0. A body
  // read from a slightly wrong offset therefore compares unequal.
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return body;
}

// How a binary frame shows its bytes: zero as a full stop, the rest as Latin-1 characters.
std::string Shown(Bytes bytes) {
  // Works on the by-value copy, so the caller's body stays as it was for the comparison with Data.
  // Zeros have to go before the conversion, while the text is still one byte per character.
  std::replace(bytes.begin(), bytes.end(), std::uint8_t{0}, std::uint8_t{'.'});
  return testsupport::Latin1AsUtf8(bytes);
}

// One image covers four kinds of frame: Latin-1 text with a zero inside, UTF-16 text, a binary
// frame, and an ID without a known name.
TEST(FrameWalk, ListsFramesInFileOrder) {
  // The leading zero would be an encoding byte in a text frame. Here it belongs to the content, so
  // it has to turn up in both Attribute and Data.
  const Bytes privBody = {0x00, 0xFF, 'x', 0x00};
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3)
                                    .Frame("TIT2", {0x00, 'A', 0x00, 'B'})
                                    .Frame("TPE1", {0x01, 0xFF, 0xFE, 'X', 0x00})
                                    .Frame("PRIV", privBody)
                                    .Frame("TXXX", {0x00})
                                    .PadTo(512));
  ASSERT_EQ(result.Status, tagread::kReadOk);
  ASSERT_EQ(result.Records.size(), 4u);
  const auto& title = result.Records[0];
  EXPECT_EQ(title.TagName, "[v2.3]Title");
  EXPECT_EQ(title.TagID, "TIT2");
  // Size is the body length as decimal text. It counts the encoding byte but not the ten bytes of
  // frame header.
  EXPECT_EQ(title.Size, "4");
  EXPECT_EQ(title.Encoding, "0(ISO-8859-1)");
  // The encoding byte is dropped from the shown text, and the zero between the letters appears as
  // a full stop instead of ending the text.
  EXPECT_EQ(title.Attribute, "A.B");
  EXPECT_EQ(title.Data, (Bytes{0x00, 'A', 0x00, 'B'})) << "Data keeps the zero bytes";
  EXPECT_EQ(result.Records[1].TagName, "[v2.3]Lead performer");
  // Encoding 1 with the byte order mark FF FE means little-endian UTF-16, so 'X' 00 is the single
  // character X and the mark itself is not shown.
  EXPECT_EQ(result.Records[1].Attribute, "X");
  const auto& priv = result.Records[2];
  EXPECT_EQ(priv.TagName, "[v2.3]Private frame");
  EXPECT_EQ(priv.Encoding, "(Binary Data)");
  // Body 00 FF 78 00 becomes full stop, U+00FF (C3 BF in UTF-8), x, full stop. The x can follow
  // the escape directly because it is not a hex digit.
  EXPECT_EQ(priv.Attribute, ".\xC3\xBFx.");
  EXPECT_EQ(priv.Data, privBody);
  // A frame with a well-formed but unknown ID still gets a record; only its name falls back to a
  // fixed label.
  EXPECT_EQ(result.Records[3].TagName, "[v2.3](Unknown ID)");
  EXPECT_EQ(result.Records[3].Size, "1");
}

TEST(FrameWalk, Version4UsesSyncsafeSizes) {
  const Bytes body = Pattern(300);  // 300 is 00 00 02 2C syncsafe, 00 00 01 2C plain
  // The last argument of Frame selects the syncsafe form: 2 * 128 + 44 = 300. Read as a plain
  // number the same bytes give 556, which runs past the 512-byte file, so neither frame would come
  // out as expected.
  const auto result = ReadImage(Id3Image().V2Header(4).Frame("PRIV", body, 4).Frame("TIT2", {0x03, 'T'}, 4).PadTo(512));
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"PRIV", "TIT2"}));
  EXPECT_EQ(result.Records[0].TagName, "[v2.4]Private frame");
  EXPECT_EQ(result.Records[0].Size, "300");
  EXPECT_EQ(result.Records[0].Data, body);
  EXPECT_EQ(result.Records[1].TagName, "[v2.4]Title");
  EXPECT_EQ(result.Records[1].Attribute, "T");
}

// The size bytes 00 00 02 01 by major version: plain 513 up to 3, syncsafe 257 above, and
// a major version of 0x80 or more is negative.
struct VersionCase {
  const char* Name;
  // Written to the tag header as a raw byte; the reader takes it as signed, which is why Label can
  // hold a negative number.
  std::uint8_t Major;
  const char* Label;
  // Body length the reader has to get from the fixed size bytes. The image gets a body of just
  // this length, so a wrong decoding misses the next frame.
  std::size_t Size;
};

class MajorVersionTest : public ::testing::TestWithParam<VersionCase> {};

// The size bytes are the same for each version and only the body length differs, so the outcome
// depends on the decoding alone.
TEST_P(MajorVersionTest, LabelsAndDecodesSizes) {
  const VersionCase& c = GetParam();
  const Bytes body = Pattern(c.Size);
  // The PRIV header is spelled out byte by byte because Frame would encode the size to suit the
  // version. The TIT2 size of 2 reads the same in both forms, so that frame needs no version
  // argument.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(c.Major)
                                    .Raw("PRIV")
                                    .Append({0x00, 0x00, 0x02, 0x01})  // size
                                    .Append({0x00, 0x00})              // flags
                                    .Append(body)
                                    .Frame("TIT2", {0x00, 'N'})  // found only after the right skip
                                    .PadTo(1100));
  ASSERT_EQ(result.Status, tagread::kReadOk);
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"PRIV", "TIT2"}));
  EXPECT_EQ(result.Records[0].TagName, std::string(c.Label) + "Private frame");
  EXPECT_EQ(result.Records[0].Size, std::to_string(c.Size));
  EXPECT_EQ(result.Records[0].Data, body);
  EXPECT_EQ(result.Records[1].TagName, std::string(c.Label) + "Title");
}

// Versions 3 and 4 sit on either side of the switch from plain (2 * 256 + 1 = 513) to syncsafe (2
// * 128 + 1 = 257). 0x7F is the largest positive major; 0x80 and 0xFF become -128 and -1, which
// are below 4 and so use plain sizes.
INSTANTIATE_TEST_SUITE_P(FrameWalk, MajorVersionTest,
                         ::testing::Values(VersionCase{"V0", 0, "[v2.0]", 513}, VersionCase{"V2", 2, "[v2.2]", 513},
                                           VersionCase{"V3", 3, "[v2.3]", 513}, VersionCase{"V4", 4, "[v2.4]", 257},
                                           VersionCase{"V5", 5, "[v2.5]", 257},
                                           VersionCase{"V127", 0x7F, "[v2.127]", 257},
                                           VersionCase{"V128IsNegative", 0x80, "[v2.-128]", 513},
                                           VersionCase{"V255IsNegative", 0xFF, "[v2.-1]", 513}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

class HeaderFlagsTest : public ::testing::TestWithParam<std::uint8_t> {};

// A reader that took one of these flags for the extended header bit would use the letters "TIT2"
// as a size field, and the frame would be lost.
TEST_P(HeaderFlagsTest, OnlyExtendedHeaderBitSkips) {
  const auto result = ReadImage(Id3Image().V2Header(3, GetParam()).Frame("TIT2", {0x00, 'A'}).PadTo(512));
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"TIT2"}));
  EXPECT_EQ(result.Records[0].Attribute, "A");
}

// No value has bit 0x40 set. 0xBF is the strongest case, with all the other bits on at once.
INSTANTIATE_TEST_SUITE_P(FrameWalk, HeaderFlagsTest, ::testing::Values(0x80, 0x20, 0x10, 0x01, 0x0F, 0xBF),
                         [](const auto& caseInfo) { return "Flags" + std::to_string(caseInfo.param); });

// Extended header: the size field and what follows it, then two frames.
struct ExtendedCase {
  const char* Name;
  std::uint8_t Major;
  // Copied into the image unchanged, so a case can hold sizes below four or bytes that are not
  // valid syncsafe.
  Bytes SizeField;
  std::size_t Skipped;  // bytes after the size field
  // Also decides which list is expected: with kReadOk both frames follow the ID3v1 record,
  // otherwise that record stands alone.
  tagread::ReadStatus Status;
};

class ExtendedHeaderTest : public ::testing::TestWithParam<ExtendedCase> {};

// Two frames follow the header, so a skip that is too long shows up as a missing first frame, and
// one that is too short stops on the zero fill.
TEST_P(ExtendedHeaderTest, SkipsWholeHeaderOrRefuses) {
  const ExtendedCase& c = GetParam();
  const auto result = ReadImage(WithV1(Id3Image()
                                           .V2Header(c.Major, 0x40)
                                           .Append(c.SizeField)
                                           .Fill(c.Skipped, 0x00)  // zero: a short skip ends the walk
                                           .Frame("TIT2", {0x00, 'A'}, c.Major)
                                           .Frame("TPE1", {0x00, 'B'}, c.Major)));
  EXPECT_EQ(result.Status, c.Status);
  // The ID3v1 record is listed before the frames and survives a refused ID3v2 tag, so a refusal
  // costs the frames only.
  if (c.Status == tagread::kReadOk)
    EXPECT_EQ(IDs(result), (std::vector<std::string>{"[v1]title", "TIT2", "TPE1"}));
  else
    EXPECT_EQ(IDs(result), (std::vector<std::string>{"[v1]title"}));
}

// The limit is 1024 bytes with the size field included: version 4 passes at 1024 (8 * 128),
// version 3 at 1020 + 4. Version 4 sizes 0 to 3 are smaller than the field itself and skip nothing
// more, instead of moving back. Version 2 counts its own four bytes as version 4 does. 256 in
// version 3 would be 128 if read as syncsafe and stop in the fill. All ones in version 3 must be
// refused, although adding four would wrap to 3 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    FrameWalk, ExtendedHeaderTest,
    ::testing::Values(
        // Syncsafe and counting its own four bytes.
        ExtendedCase{"V4Size6", 4, {0x00, 0x00, 0x00, 0x06}, 2, tagread::kReadOk},
        ExtendedCase{"V4Size10", 4, {0x00, 0x00, 0x00, 0x0A}, 6, tagread::kReadOk},
        ExtendedCase{"V4Size4", 4, {0x00, 0x00, 0x00, 0x04}, 0, tagread::kReadOk},
        ExtendedCase{"V4Size3", 4, {0x00, 0x00, 0x00, 0x03}, 0, tagread::kReadOk},
        ExtendedCase{"V4Size2", 4, {0x00, 0x00, 0x00, 0x02}, 0, tagread::kReadOk},
        ExtendedCase{"V4Size1", 4, {0x00, 0x00, 0x00, 0x01}, 0, tagread::kReadOk},
        ExtendedCase{"V4Size0", 4, {0x00, 0x00, 0x00, 0x00}, 0, tagread::kReadOk},
        ExtendedCase{"V4Size257", 4, {0x00, 0x00, 0x02, 0x01}, 253, tagread::kReadOk},
        ExtendedCase{"V4Size1024", 4, {0x00, 0x00, 0x08, 0x00}, 1020, tagread::kReadOk},
        ExtendedCase{"V4Size1025", 4, {0x00, 0x00, 0x08, 0x01}, 1021, tagread::kExtendedHeaderTooLarge},
        ExtendedCase{"V4SizeAllOnes", 4, {0xFF, 0xFF, 0xFF, 0xFF}, 0, tagread::kExtendedHeaderTooLarge},
        ExtendedCase{"V5Size10", 5, {0x00, 0x00, 0x00, 0x0A}, 6, tagread::kReadOk},
        ExtendedCase{"V2Size10", 2, {0x00, 0x00, 0x00, 0x0A}, 6, tagread::kReadOk},
        // Version 3: a plain number that does not count its own four bytes.
        ExtendedCase{"V3Size6", 3, {0x00, 0x00, 0x00, 0x06}, 6, tagread::kReadOk},
        ExtendedCase{"V3Size10", 3, {0x00, 0x00, 0x00, 0x0A}, 10, tagread::kReadOk},
        ExtendedCase{"V3Size0", 3, {0x00, 0x00, 0x00, 0x00}, 0, tagread::kReadOk},
        ExtendedCase{"V3Size3", 3, {0x00, 0x00, 0x00, 0x03}, 3, tagread::kReadOk},
        ExtendedCase{"V3Size256NotSyncsafe", 3, {0x00, 0x00, 0x01, 0x00}, 256, tagread::kReadOk},
        ExtendedCase{"V3Size513", 3, {0x00, 0x00, 0x02, 0x01}, 513, tagread::kReadOk},
        ExtendedCase{"V3Size1020", 3, {0x00, 0x00, 0x03, 0xFC}, 1020, tagread::kReadOk},
        ExtendedCase{"V3Size1021", 3, {0x00, 0x00, 0x03, 0xFD}, 1021, tagread::kExtendedHeaderTooLarge},
        ExtendedCase{"V3SizeAllOnes", 3, {0xFF, 0xFF, 0xFF, 0xFF}, 0, tagread::kExtendedHeaderTooLarge}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The size 6 is the two flag bytes plus the four padding bytes. If it were taken to include
// itself, the walk would start four bytes early, on the zeros of the padding size, and find no
// frame.
TEST(FrameWalk, Version3ExtendedHeaderOfUsualLayout) {
  // The common v2.3 extended header: size 6, two flag bytes, a four-byte padding size.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3, 0x40)
                                    .Append({0x00, 0x00, 0x00, 0x06})  // size, not counting itself
                                    .Append({0x00, 0x00})              // extended flags
                                    .Append({0x00, 0x00, 0x00, 0x00})  // padding size
                                    .Frame("TIT2", {0x00, 'A'})
                                    .PadTo(512));
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"TIT2"}));
  EXPECT_EQ(result.Records[0].Attribute, "A");
}

TEST(FrameWalk, ExtendedHeaderPastEndOfFile) {
  // A 1024-byte extended header in a 512-byte file leaves nothing to walk.
  const auto result = ReadImage(WithV1(Id3Image().V2Header(4, 0x40).Append({0x00, 0x00, 0x08, 0x00})));
  // Running out of file after an accepted header is a normal end of the walk, not an error.
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_EQ(IDs(result), (std::vector<std::string>{"[v1]title"}));
}

struct LargeCase {
  const char* Name;
  std::size_t Size;
};

class LargeFrameTest : public ::testing::TestWithParam<LargeCase> {};

// Data and Attribute follow different rules: Data holds the body in full, while Attribute is made
// from its first 1023 bytes at most.
TEST_P(LargeFrameTest, KeepsWholeBodyAndShowsWindow) {
  const std::size_t size = GetParam().Size;
  const Bytes body = Pattern(size);
  // Both frames with their headers take size + 32 bytes, so padding to size + 100 leaves zeros
  // after TIT2 for each case.
  const auto result =
      ReadImage(WithV1(Id3Image().V2Header(3).Frame("PRIV", body).Frame("TIT2", {0x00, 'N'}).PadTo(size + 100)));
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"[v1]title", "PRIV", "TIT2"}));
  const auto& priv = result.Records[1];
  EXPECT_EQ(priv.Size, std::to_string(size));
  EXPECT_EQ(priv.Data, body);
  // A body of 1022 or 1023 bytes is shown whole; from 1024 on the shown part stays at 1023 bytes.
  const std::size_t window = std::min<std::size_t>(size, 1023);
  EXPECT_EQ(priv.Attribute, Shown(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(window))));
  // Finding the small frame proves that the walk moved on by the full body size and not by the
  // size of the window.
  EXPECT_EQ(result.Records[2].Attribute, "N");
}

// Sizes 1022 to 1025 straddle the edge of the window, 5000 spans several windows, and 70000 no
// longer fits in 16 bits.
INSTANTIATE_TEST_SUITE_P(FrameWalk, LargeFrameTest,
                         ::testing::Values(LargeCase{"Size1022", 1022}, LargeCase{"Size1023", 1023},
                                           LargeCase{"Size1024", 1024}, LargeCase{"Size1025", 1025},
                                           LargeCase{"Size5000", 5000}, LargeCase{"Size70000", 70000}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

TEST(FrameWalk, LargeTextFrameShowsFirst1023Bytes) {
  // Byte 0 is the encoding and counts towards the 1023-byte window, which leaves 1022 characters
  // to show.
  Bytes body(2000, 'b');
  body[0] = 0x00;
  const auto result = ReadImage(Id3Image().V2Header(3).Frame("TIT2", body).PadTo(2100));
  ASSERT_EQ(result.Records.size(), 1u);
  EXPECT_EQ(result.Records[0].Attribute, std::string(1022, 'b'));
  EXPECT_EQ(result.Records[0].Data, body);
}

TEST(FrameWalk, Utf8CharacterCutByWindowEnd) {
  // The encoding byte and 1020 letters fill offsets 0 to 1020. The window covers offsets 0 to
  // 1022, so it holds E3 81 and misses 82.
  Bytes body = {0x03};
  body.insert(body.end(), 1020, 'a');
  body.insert(body.end(), {0xE3, 0x81, 0x82});  // bytes 1021 to 1023: the window ends inside
  body.insert(body.end(), {'z', 'z'});
  const auto result = ReadImage(Id3Image().V2Header(3).Frame("TIT2", body).PadTo(1100));
  ASSERT_EQ(result.Records.size(), 1u);
  // The two bytes left of the cut character give one U+FFFD (EF BF BD), not one for each byte.
  // Data below still has the complete character.
  EXPECT_EQ(result.Records[0].Attribute, std::string(1020, 'a') + "\xEF\xBF\xBD");
  EXPECT_EQ(result.Records[0].Data, body);
}

TEST(FrameWalk, ZeroSizeFrames) {
  // TALB comes first so that an encoding byte and some text have been read before the two empty
  // frames; anything they showed could only come from there.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3)
                                    .Frame("TALB", {0x01, 0xFF, 0xFE, 'L', 0x00})
                                    .Frame("TIT2", {})
                                    .Frame("PRIV", {})
                                    .Frame("TPE1", {0x00, 'B'})
                                    .PadTo(512));
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"TALB", "TIT2", "PRIV", "TPE1"}));
  for (const std::size_t i : {1u, 2u}) {
    EXPECT_EQ(result.Records[i].Size, "0");
    EXPECT_TRUE(result.Records[i].Data.empty());
    EXPECT_EQ(result.Records[i].Attribute, "");
  }
  // An empty text frame has no encoding byte; nothing left in the window stands in for one.
  EXPECT_EQ(result.Records[1].Encoding, "");
  // This label depends on the kind of frame and not on its body, so it is there even with no bytes
  // to show.
  EXPECT_EQ(result.Records[2].Encoding, "(Binary Data)");
  // An empty frame still moves the walk on by its ten header bytes, so the next frame is found.
  EXPECT_EQ(result.Records[3].Attribute, "B");
}

TEST(FrameWalk, WindowLeftoversNeverShow) {
  // A long body fills the window first; the short frames after it must not show its rest.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3)
                                    .Frame("PRIV", Bytes(1500, 'Z'))
                                    .Frame("TIT2", {0x01, 0xFF, 0xFE, 'A', 0x00, 'B'})
                                    .Frame("COMM", {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0x00})
                                    .Frame("TPE1", {0x00, 'C'})
                                    .Frame("TALB", {0x03, 'D'})
                                    .Frame("PRIV", {'E'})
                                    .PadTo(1600));
  ASSERT_EQ(result.Records.size(), 6u);
  // The last byte 'B' is half a UTF-16 unit and is dropped. If it were paired with a leftover 'Z',
  // a second character would appear.
  EXPECT_EQ(result.Records[1].Attribute, "A");
  EXPECT_EQ(result.Records[2].Attribute, "d.");
  EXPECT_EQ(result.Records[3].Attribute, "C");
  EXPECT_EQ(result.Records[4].Attribute, "D");
  EXPECT_EQ(result.Records[5].Attribute, "E");
}

// A second frame header whose ID is not made of '0' to 'Z' ends the walk after the first.
class FrameIDTest : public ::testing::TestWithParam<std::string> {};

// The frame after the bad one is well formed, so its absence shows that the walk stops at a bad ID
// and does not skip over it. The status stays kReadOk.
TEST_P(FrameIDTest, BadIDEndsWalk) {
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3)
                                    .Frame("TIT2", {0x00, 'A'})
                                    .Frame(GetParam(), {0x00, 'B'})
                                    .Frame("TPE1", {0x00, 'C'})
                                    .PadTo(512));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_EQ(IDs(result), (std::vector<std::string>{"TIT2"}));
}

// '[' and '/' are the neighbours just outside 'Z' and '0'. IDs with a zero byte need the explicit
// length 4, or the string would end early. FF FB 90 00 looks like the start of MPEG audio. The
// literal with \x80 is split because the following 2 would otherwise be read as part of the
// escape. Names use the index since test names cannot hold these characters.
INSTANTIATE_TEST_SUITE_P(FrameWalk, FrameIDTest,
                         ::testing::Values("TiT2", "tit2", "TIT[", "TIT/", "TI T", std::string("TIT\0", 4),
                                           std::string("\xFF\xFB\x90\x00", 4),
                                           "TI\x80"
                                           "2"),
                         [](const auto& caseInfo) { return "Case" + std::to_string(caseInfo.index); });

// The check is one range from '0' (0x30) to 'Z' (0x5A), not letters and digits, so the punctuation
// between '9' and 'A' passes too.
TEST(FrameWalk, IDsAtRangeEdgesAreFrames) {
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3)
                                    .Frame("0000", {0x00})
                                    .Frame("ZZZZ", {0x00})
                                    .Frame("@:;?", {0x00})
                                    .Frame("9Z0A", {0x00})
                                    .PadTo(512));
  EXPECT_EQ(IDs(result), (std::vector<std::string>{"0000", "ZZZZ", "@:;?", "9Z0A"}));
  EXPECT_EQ(result.Records[0].TagName, "[v2.3](Unknown ID)");
}

// Version 2.2 frames have three-letter IDs. The walk still reads four bytes, gets "TT2" and the
// zero that begins the size, and ends before making a record, with no error.
TEST(FrameWalk, Version22TagYieldsNoFrames) {
  const auto result = ReadImage(Id3Image()
                                    .V2Header(2)
                                    .Raw("TT2")
                                    .Append({0x00, 0x00, 0x06})  // three-byte size
                                    .Append({0x00, 'T', 'i', 't', 'l', 'e'})
                                    .Raw("TP1")
                                    .Append({0x00, 0x00, 0x03})
                                    .Append({0x00, 'A', 'r'})
                                    .PadTo(512));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_TRUE(result.Records.empty());
}

TEST(FrameWalk, FramesBeyondTagSizeAreListed) {
  // The header's tag size covers the first frame only.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3, 0, 12)
                                    .Frame("TIT2", {0x00, 'A'})
                                    .Frame("TPE1", {0x00, 'B'})
                                    .Frame("TALB", {0x00, 'C'})
                                    .PadTo(512));
  EXPECT_EQ(IDs(result), (std::vector<std::string>{"TIT2", "TPE1", "TALB"}));
}

TEST(FrameWalk, FlagsAndUnsynchronisationAreNotHonoured) {
  const Bytes body = {0x00, 'A', 0xFF, 0x00, 0xE0};  // an unsynchronised-looking FF 00
  // The frame header is written by hand to set its flag bytes. Undoing the unsynchronisation would
  // drop the zero after FF and leave four bytes in Data instead of five.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3, 0x80)  // unsynchronisation
                                    .Raw("TIT2")
                                    .UInt32BE(static_cast<std::uint32_t>(body.size()))
                                    .Append({0x00, 0xC0})  // compressed and encrypted
                                    .Append(body)
                                    .PadTo(512));
  ASSERT_EQ(result.Records.size(), 1u);
  EXPECT_EQ(result.Records[0].Data, body);
  // The bytes after the encoding show one by one: A, FF as C3 BF, the zero as a full stop, E0 as
  // C3 A0.
  EXPECT_EQ(result.Records[0].Attribute, "A\xC3\xBF.\xC3\xA0");
}

TEST(FrameWalk, WalkStopsAtPaddingAndAudio) {
  // Here the walk meets zero bytes before it gets near the audio; in the second image the audio
  // follows the frame body directly.
  const auto padded = ReadImage(Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(300).AudioTo(512));
  EXPECT_EQ(IDs(padded), (std::vector<std::string>{"TIT2"}));
  const auto audio = ReadImage(Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).AudioTo(512));
  EXPECT_EQ(IDs(audio), (std::vector<std::string>{"TIT2"}));
}

// Where the file ends. The first frame ends at offset 22; the file is 512 bytes.
constexpr std::size_t kAfterFirstFrame = 22;
// 512 - 22 - 10 = 480, the longest body a second frame can have without passing the end of the
// file.
constexpr std::size_t kLeftAfterSecondHeader = 512 - kAfterFirstFrame - 10;

// Tag header 10, frame header 10 and body 2 make the 22 of kAfterFirstFrame. A change to this
// frame has to change that constant as well, or the end-of-file cases miss their edge.
Id3Image FirstFrame() {
  Id3Image image;
  image.V2Header(3).Frame("TIT2", {0x00, 'A'});
  return image;
}

TEST(FrameWalk, FileEndsInsideFrameHeader) {
  // The PRIV body is 474 bytes and ends at offset 506, which leaves six bytes for a header that
  // needs ten.
  const auto result = ReadImage(FirstFrame()
                                    .Frame("PRIV", Bytes(512 - kAfterFirstFrame - 10 - 6, 'p'))
                                    .Raw("TPE1")
                                    .Append({0x00, 0x00}));  // six of the ten header bytes
  ASSERT_EQ(result.Status, tagread::kReadOk);
  EXPECT_EQ(IDs(result), (std::vector<std::string>{"TIT2", "PRIV"}));
}

TEST(FrameWalk, BodyFillingTheFileIsRead) {
  // 22 + 10 + 480 = 512: the body ends exactly where the file does, so the end check has to accept
  // equality.
  const Bytes body(kLeftAfterSecondHeader, 'p');
  const auto result = ReadImage(FirstFrame().Frame("PRIV", body));
  ASSERT_EQ(IDs(result), (std::vector<std::string>{"TIT2", "PRIV"}));
  EXPECT_EQ(result.Records[1].Data, body);
}

struct PastEndCase {
  const char* Name;
  std::uint8_t Major;
  // The body size the PRIV header claims; the file has 480 bytes left after that header.
  Bytes SizeField;
};

class PastEndTest : public ::testing::TestWithParam<PastEndCase> {};

// A frame that does not fit is left out altogether, not cut to the bytes that exist. The fill is
// 'p' so that a shortened body would have had real content to show.
TEST_P(PastEndTest, FrameLongerThanFileEndsWalk) {
  const PastEndCase& c = GetParam();
  const auto result = ReadImage(Id3Image()
                                    .V2Header(c.Major)
                                    .Frame("TIT2", {0x00, 'A'}, c.Major)
                                    .Raw("PRIV")
                                    .Append(c.SizeField)
                                    .Append({0x00, 0x00})
                                    .PadTo(512, 'p'));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_EQ(IDs(result), (std::vector<std::string>{"TIT2"}));
}

// The first two rows are 481, one more than fits: 256 + 225 plain and 3 * 128 + 97 syncsafe. 80 00
// 00 00 would be negative in a signed 32-bit number, and all ones added to an offset would wrap
// around to a small one, so the comparison with the file end has to hold for both.
INSTANTIATE_TEST_SUITE_P(FrameWalk, PastEndTest,
                         ::testing::Values(PastEndCase{"OneBytePastEnd", 3, {0x00, 0x00, 0x01, 0xE1}},  // 481
                                           PastEndCase{"OneBytePastEndSyncsafe", 4, {0x00, 0x00, 0x03, 0x61}},
                                           PastEndCase{"AllOnesPlain", 3, {0xFF, 0xFF, 0xFF, 0xFF}},
                                           PastEndCase{"TopBitPlain", 3, {0x80, 0x00, 0x00, 0x00}},
                                           PastEndCase{"LargestSyncsafe", 4, {0x7F, 0x7F, 0x7F, 0x7F}},
                                           PastEndCase{"AllOnesSyncsafe", 4, {0xFF, 0xFF, 0xFF, 0xFF}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
