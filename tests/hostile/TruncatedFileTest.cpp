// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "CheckedRead.h"
#include "RealisticTag.h"
#include "TempFile.h"

namespace hostile {
namespace {

using testsupport::TempFile;

std::size_t CountTagMarks(const testsupport::Bytes& image) {
  const std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
  std::size_t count = 0;
  for (std::size_t at = text.find("TAG"); at != std::string_view::npos; at = text.find("TAG", at + 1)) ++count;
  return count;
}

// A file cut anywhere lists exactly the frames that lie whole before the cut, each as the
// whole file lists it; the ID3v1 block is found only in the whole file.
TEST(TruncatedFile, EveryPrefixListsTheFramesThatLieWholeBeforeTheCut) {
  const RealisticTag tag = MakeRealisticTag();
  ASSERT_EQ(CountTagMarks(tag.Image), 1u) << "only the ID3v1 block may hold \"TAG\"";
  const TempFile file(tag.Image);
  const ReadResult whole = ReadChecked(file.Path());
  ASSERT_EQ(whole.Status, tagread::kReadOk);
  ASSERT_EQ(whole.Records.size(), RealisticTag::kV1Records + tag.Frames.size());

  // Shortest last: each step only cuts the same file shorter.
  for (std::size_t length = tag.Image.size(); length >= 511; --length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    ASSERT_EQ(truncate(file.Path().c_str(), static_cast<off_t>(length)), 0);
    const ReadResult cut = ReadChecked(file.Path());
    if (length < 512) {
      EXPECT_EQ(cut.Status, -2);
      EXPECT_TRUE(cut.Records.empty());
      continue;
    }
    EXPECT_EQ(cut.Status, tagread::kReadOk);
    const std::size_t v1 = length == tag.Image.size() ? RealisticTag::kV1Records : 0;
    const auto frames = static_cast<std::size_t>(std::count_if(
        tag.Frames.begin(), tag.Frames.end(), [&](const RealisticTag::Frame& frame) { return frame.End <= length; }));
    ASSERT_EQ(cut.Records.size(), v1 + frames);
    for (std::size_t i = 0; i < frames; ++i) {
      const tagread::TagRecord& expected = whole.Records[RealisticTag::kV1Records + i];
      const tagread::TagRecord& actual = cut.Records[v1 + i];
      EXPECT_EQ(actual.TagID, expected.TagID);
      EXPECT_EQ(actual.Data, expected.Data);
      EXPECT_EQ(actual.Attribute, expected.Attribute);
    }
  }
}

}  // namespace
}  // namespace hostile
