// SPDX-License-Identifier: MIT
// The guess over the corpus of real titles: what it must show right, page by page.
#include <gtest/gtest.h>

#include "CodePageGuess.h"
#include "GuessAccuracy.h"

namespace {

using testsupport::PageTally;

// Measures the whole corpus at the first call and keeps the result in a function-local static, so
// that the tests below read the same tallies without measuring again.
const std::vector<PageTally>& Tallies() {
  static const std::vector<PageTally> tallies =
      testsupport::MeasureGuesses(charsetguess::GuessCodePage, charsetguess::GuessFolderCodePage);
  return tallies;
}

TEST(GuessAccuracy, ShortTagsRightOnEveryPage) {
  EXPECT_GE(testsupport::Overall(Tallies(), &PageTally::Short).Percent(), 95.0);
  // The overall share could hide one weak page, so each page also has its own, lower bound.
  for (const PageTally& tally : Tallies()) EXPECT_GE(tally.Short.Percent(), 85.0) << tally.Page;
}

TEST(GuessAccuracy, HeldOutSongsAsRightAsTheTunedOnes) {
  EXPECT_GE(testsupport::Overall(Tallies(), &PageTally::HeldOut).Percent(), 95.0);
}

TEST(GuessAccuracy, LongCommentsSettleIt) {
  EXPECT_GE(testsupport::Overall(Tallies(), &PageTally::Long).Percent(), 99.0);
}

TEST(GuessAccuracy, Utf8AndWesternLatin1AlwaysRight) {
  EXPECT_EQ(testsupport::Overall(Tallies(), &PageTally::Utf8).Percent(), 100.0);
  // Takes the last tally as the western one, so the order MeasureGuesses returns the pages in
  // matters here.
  const PageTally& western = Tallies().back();
  EXPECT_EQ(western.Short.Percent(), 100.0) << western.Page;
}

TEST(GuessAccuracy, AlbumFolderGuessedOnceRight) {
  for (const PageTally& tally : Tallies()) EXPECT_EQ(tally.Folder.Right, tally.Folder.Total) << tally.Page;
}

}  // namespace
