// SPDX-License-Identifier: MIT
// The inspector finds a list row's place, and the row at a place, from a few kept places:
// every row of a tag of many frames, across the strides between them, and the ID3v1 rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileLayout.h"
#include "Id3Image.h"
#include "ListRowNodes.h"
#include "ReadImage.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;

std::string_view NoName(std::string_view) { return {}; }

struct Tagged {
  Bytes Image;
  std::vector<std::uint64_t> FrameOffsets;  // where the list's frame rows lie
};

// Frames of sizes 0 to 6 in turn, more than two strides of them, then padding and an
// ID3v1 block, whose rows the list shows first.
Tagged ManyFrames(std::size_t frames) {
  Tagged tagged;
  Id3Image body;
  for (std::size_t i = 0; i < frames; ++i) {
    tagged.FrameOffsets.push_back(10 + body.bytes().size());
    body.Frame("TXXX", Bytes(i % 7, 'a'));
  }
  const std::size_t tagSize = body.bytes().size() + 64;
  Id3Image image;
  image.V2Header(3, 0, static_cast<std::uint32_t>(tagSize)).Append(body.bytes()).PadTo(10 + tagSize);
  image.V1Block("Title", "Artist", "Album", "2001", "Comment", 5, 17);
  tagged.Image = image.bytes();
  return tagged;
}

TEST(ListRowPlaces, EveryRowFoundAtItsPlaceAndBack) {
  const Tagged tagged = ManyFrames(2 * viewer::ListRowPlaces::kStride + 77);
  const tagread::RecordList records = testsupport::ReadImage(tagged.Image).Records;
  const taglayout::Layout layout = taglayout::LayOut(tagged.Image, NoName);
  const viewer::ListRowPlaces places(records, layout);
  ASSERT_EQ(places.RowCount(), records.size());
  ASSERT_EQ(records.size(), tagged.FrameOffsets.size() + 7);  // the ID3v1 fields, then the frames

  const std::uint64_t id3v1 = tagged.Image.size() - 128;
  std::size_t frame = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const std::uint64_t place = places.OffsetOf(row);
    if (records[row].TagID.empty()) {
      ASSERT_GE(place, id3v1) << records[row].TagName;
    } else {
      ASSERT_EQ(place, tagged.FrameOffsets[frame]) << "frame " << frame;
      // Inside a frame's header lies no row.
      EXPECT_EQ(places.RowAt(place + 1), std::nullopt) << "frame " << frame;
      ++frame;
    }
    EXPECT_EQ(places.RowAt(place), row) << records[row].TagName;
  }
  EXPECT_EQ(frame, tagged.FrameOffsets.size());
  EXPECT_EQ(places.OffsetOf(6), id3v1 + 127);  // the genre, the block's last byte
  EXPECT_EQ(places.RowAt(0), std::nullopt);                     // the tag's header
  EXPECT_EQ(places.RowAt(tagged.Image.size()), std::nullopt);
}

TEST(ListRowPlaces, NoRowsNoPlaces) {
  const Tagged tagged = ManyFrames(3);
  const taglayout::Layout layout = taglayout::LayOut(tagged.Image, NoName);
  const tagread::RecordList none;
  const viewer::ListRowPlaces places(none, layout);
  EXPECT_EQ(places.RowCount(), 0u);
  EXPECT_EQ(places.RowAt(10), std::nullopt);
  EXPECT_EQ(viewer::ListRowPlaces().RowAt(10), std::nullopt);
}

}  // namespace
