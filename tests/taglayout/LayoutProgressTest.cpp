// SPDX-License-Identifier: MIT
// A layout on a thread of its own tells how far it has come and stops when asked. The name
// lookup, asked once for each frame as the layout goes, looks at the progress meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "FileLayout.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;

constexpr std::size_t kFrames = 3000;  // shown, then folded

// A tag of kFrames text frames, padding, then audio frames and an ID3v1 block at the end,
// which the layout reads before the frames. The IDs alternate, so that no folded frame counts
// as a copy of the one before it: each is laid out, and asks for its name.
Bytes ManyFrames() {
  Bytes frames;
  for (std::size_t i = 0; i < kFrames; ++i) frames = Join({frames, Frame(i % 2 ? "TPE1" : "TALB", {0x00, 'a'})});
  return WithAudioAndV1(Tag(3, Join({frames, Bytes(10, 0)})));
}

TEST(LayoutProgress, RisesThroughTheFileAndEndsAtItsLength) {
  const Bytes image = ManyFrames();
  taglayout::LayoutProgress progress;
  std::vector<std::uint64_t> seen;
  const auto name = [&](std::string_view) {
    seen.push_back(progress.BytesDone);
    EXPECT_EQ(progress.BytesTotal, image.size());
    return std::string_view();
  };
  const taglayout::Layout layout =
      taglayout::LayOutFolding(image, name, {}, taglayout::Folding::Folded, {}, &progress);
  ASSERT_GE(seen.size(), kFrames);
  for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_LE(seen[i - 1], seen[i]) << "frame " << i;
  // Not moved to the ID3v1 block at the end before the tag's frames were laid out.
  EXPECT_LT(seen.back(), image.size() - 128);
  EXPECT_GT(seen.back(), seen.front() + 10 * (kFrames - 1));
  EXPECT_EQ(progress.BytesDone, image.size());
  EXPECT_EQ(layout.Root.Length, image.size());
}

TEST(LayoutProgress, CancelledStopsAtTheNextFrame) {
  const Bytes image = ManyFrames();
  taglayout::LayoutProgress progress;
  std::size_t asked = 0;
  const auto name = [&](std::string_view) {
    if (++asked == 10) progress.Cancelled = true;
    return std::string_view();
  };
  EXPECT_THROW(taglayout::LayOutFolding(image, name, {}, taglayout::Folding::Folded, {}, &progress),
               taglayout::LayoutCancelled);
  EXPECT_LE(asked, 11u);
  EXPECT_LT(progress.BytesDone, image.size());
}

TEST(LayoutProgress, CancelledBeforeItStartsLaysOutNothing) {
  taglayout::LayoutProgress progress;
  progress.Cancelled = true;
  EXPECT_THROW(taglayout::LayOutFolding(ManyFrames(), TestName, {}, taglayout::Folding::Whole, {}, &progress),
               taglayout::LayoutCancelled);
  EXPECT_EQ(progress.BytesDone, 0u);
}

TEST(LayoutProgress, ALayoutWithoutProgressIsTheSame) {
  const Bytes image = ManyFrames();
  taglayout::LayoutProgress progress;
  const taglayout::Layout watched = taglayout::LayOutFolding(image, TestName, {}, taglayout::Folding::Folded, {}, &progress);
  const taglayout::Layout plain = taglayout::LayOut(image, TestName);
  ASSERT_EQ(watched.Root.Children.size(), plain.Root.Children.size());
  EXPECT_EQ(watched.Findings.size(), plain.Findings.size());
  EXPECT_EQ(watched.Root.Children[0].Children.size(), plain.Root.Children[0].Children.size());
  EXPECT_EQ(watched.Store->Progress, nullptr);  // the layout outlives the progress
}

}  // namespace
