// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ReadImage.h"
#include "ReadStatus.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::ReadImage;

// Field offsets inside the 128-byte block.
constexpr std::size_t kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97;
// The comment field covers bytes 97 to 126. Its last two double as marker and track: a zero at 125
// followed by a nonzero byte at 126 means a track number.
constexpr std::size_t kTrackMarker = 125, kTrack = 126, kGenre = 127;

// One field value and where it goes. Offset plus the length of Value must stay within 128, since
// Block copies without a check.
struct Placed {
  std::size_t Offset;
  Bytes Value;
};

// Copies the characters without a terminating zero; the zeros that end a short field come from the
// block's own fill.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// "TAG", then every byte zero except the placed ones.
Bytes Block(const std::vector<Placed>& fields, const char* marker = "TAG") {
  Bytes block(128, 0);
  // Exactly three characters are taken, so a marker must have at least that many. The argument
  // lets cases try a block with the wrong marker.
  std::copy_n(marker, 3, block.begin());
  // Fields are written in list order, so where two overlap, such as a long comment and the track
  // byte, the later one wins.
  for (const Placed& f : fields) std::copy(f.Value.begin(), f.Value.end(), block.begin() + f.Offset);
  return block;
}

using Rows = std::vector<std::pair<std::string, std::string>>;  // TagName, Attribute

struct V1Case {
  const char* Name;
  Bytes Block;
  // Rows in the order the records come out; an empty list means the block gives no record.
  Rows Expected;
};

class Id3v1Test : public ::testing::TestWithParam<V1Case> {};

// ID3v1 records fill in only TagName and Attribute. The other members are checked to be empty,
// because a caller tells these records from frames by them.
TEST_P(Id3v1Test, MakesOneRecordPerPresentField) {
  const V1Case& c = GetParam();
  // No ID3v2 tag in front: the first bytes are zero.
  const auto result = ReadImage(Id3Image().PadTo(384).Append(c.Block));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  Rows rows;
  for (const auto& r : result.Records) {
    rows.emplace_back(r.TagName, r.Attribute);
    EXPECT_EQ(r.TagID, "");
    EXPECT_EQ(r.Size, "");
    EXPECT_EQ(r.Encoding, "");
    EXPECT_TRUE(r.Data.empty());
  }
  // Comparing whole lists also catches an extra record or a changed order, which checks on single
  // rows would miss.
  EXPECT_EQ(rows, c.Expected);
}

// FullFields sets bytes 125 and 126 to 'C', so all 30 belong to the comment and no track appears.
// With 28 letters byte 125 stays zero, and 120 at byte 126 is a track, not the letter x. With 29
// letters byte 125 is taken, and the 'd' after it joins the comment. Tracks and genres of 255 show
// that the bytes are unsigned, and zero in either gives no record.
INSTANTIATE_TEST_SUITE_P(
    Fields, Id3v1Test,
    ::testing::Values(
        V1Case{"AllFieldsInOrder",
               Block({{kTitle, Text("Title")},
                      {kArtist, Text("Artist")},
                      {kAlbum, Text("Album")},
                      {kYear, Text("1999")},
                      {kComment, Text("Comment")},
                      {kTrack, {7}},
                      {kGenre, {17}}}),
               {{"[v1]title", "Title"},
                {"[v1]artist", "Artist"},
                {"[v1]album", "Album"},
                {"[v1]year", "1999"},
                {"[v1]comment", "Comment"},
                {"[v1]track", "7"},
                {"[v1]genre", "17"}}},
        // Full fields end at their width, not at the next field's zero byte.
        V1Case{"FullFields",
               Block({{kTitle, Bytes(30, 'T')},
                      {kArtist, Bytes(30, 'R')},
                      {kAlbum, Bytes(30, 'L')},
                      {kYear, Text("2024")},
                      {kComment, Bytes(30, 'C')},
                      {kGenre, {255}}}),
               {{"[v1]title", std::string(30, 'T')},
                {"[v1]artist", std::string(30, 'R')},
                {"[v1]album", std::string(30, 'L')},
                {"[v1]year", "2024"},
                {"[v1]comment", std::string(30, 'C')},
                {"[v1]genre", "255"}}},
        V1Case{"TrailingSpacesKept",
               Block({{kTitle, Text("ab  ")}, {kYear, Text("19  ")}}),
               {{"[v1]title", "ab  "}, {"[v1]year", "19  "}}},
        V1Case{"SpaceFilledField", Block({{kArtist, Bytes(30, ' ')}}), {{"[v1]artist", std::string(30, ' ')}}},
        V1Case{"FirstByteZeroGivesNoRecord",
               Block({{kTitle, {0, 'x'}},
                      {kArtist, {0, 'y', 'y'}},
                      {kAlbum, {0, 'z'}},
                      {kYear, {0, '9', '9', '9'}},
                      {kComment, {0, 'c', 'c'}}}),
               {}},
        V1Case{"ZeroByteEndsField", Block({{kTitle, {'A', 0, 'B'}}}), {{"[v1]title", "A"}}},
        V1Case{"Latin1BytesBecomeCharacters",
               Block({{kTitle, {'C', 'a', 'f', 0xE9}}, {kArtist, {0xFF, 0x80}}}),
               {{"[v1]title", "Caf\xC3\xA9"}, {"[v1]artist", "\xC3\xBF\xC2\x80"}}},
        V1Case{"TrackEndsComment",
               Block({{kComment, Bytes(28, 'c')}, {kTrackMarker, {0}}, {kTrack, {120}}}),
               {{"[v1]comment", std::string(28, 'c')}, {"[v1]track", "120"}}},
        V1Case{"TrackIsUnsigned", Block({{kTrack, {255}}}), {{"[v1]track", "255"}}},
        V1Case{"TrackWithoutComment", Block({{kTrack, {3}}}), {{"[v1]track", "3"}}},
        V1Case{"NoTrackWhenByte125Set",
               Block({{kComment, Bytes(29, 'c')}, {kTrack, {'d'}}}),
               {{"[v1]comment", std::string(29, 'c') + "d"}}},
        V1Case{"TrackZeroGivesNoRecord", Block({{kComment, Text("c")}}), {{"[v1]comment", "c"}}},
        V1Case{"GenreZeroGivesNoRecord", Block({{kTitle, Text("t")}, {kGenre, {0}}}), {{"[v1]title", "t"}}},
        V1Case{"GenreOne", Block({{kGenre, {1}}}), {{"[v1]genre", "1"}}}, V1Case{"EmptyBlock", Block({}), {}},
        V1Case{"MarkerIsCaseSensitive", Block({{kTitle, Text("Title")}}, "tag"), {}},
        V1Case{"OtherMarker", Block({{kTitle, Text("Title")}}, "TAB"), {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

TEST(Id3v1, BlockIsTheLast128Bytes) {
  // One byte after the block moves it out of place.
  const Bytes block = Block({{kTitle, Text("Title")}});
  // 383 + 128 + 1 = 512, so the last 128 bytes start at the "A" of the marker and are not
  // recognised.
  EXPECT_TRUE(ReadImage(Id3Image().PadTo(383).Append(block).Byte(0)).Records.empty());
  // The block is found by counting back from the end, so the file length of 1128 needs no special
  // alignment.
  EXPECT_EQ(ReadImage(Id3Image().PadTo(1000).Append(block)).Records.size(), 1u);
}

TEST(Id3v1, BlockInsideID3v2Tag) {
  // A 512-byte file whose last 128 bytes are also the body of a frame.
  const Bytes block = Block({{kTitle, Text("Title")}});
  // 364 filler bytes plus the 128 of the block make a body of 492; with two ten-byte headers the
  // file is exactly 512 bytes.
  Bytes body(502 - 10 - 128, 'x');
  body.insert(body.end(), block.begin(), block.end());
  const auto result = ReadImage(Id3Image().V2Header(3).Frame("PRIV", body));
  ASSERT_EQ(result.Records.size(), 2u);
  // The ID3v1 record comes first although its bytes lie inside the frame.
  EXPECT_EQ(result.Records[0].TagName, "[v1]title");
  EXPECT_EQ(result.Records[1].TagID, "PRIV");
  // The same bytes serve both readings: the frame keeps its full body, block included.
  EXPECT_EQ(result.Records[1].Data, body);
}

}  // namespace
