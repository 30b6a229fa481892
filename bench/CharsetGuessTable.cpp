// SPDX-License-Identifier: MIT
// The code-page guess over a corpus of real titles, artists and albums tagged in each
// region's page: per page, how many tags uchardet alone and the guess show right, short
// (ID3v1 and ID3v2.3 frames of encoding 0), with a long comment, in UTF-8, and an album
// folder of ten files guessed once; the short tags also split into the songs the weights
// were set on and those held out.
//   charset_guess_table
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "CodePageGuess.h"
#include "GuessAccuracy.h"
#include "UchardetVote.h"

namespace {

std::string Cell(const testsupport::Tally& tally) {
  char text[32];
  std::snprintf(text, sizeof text, "%zu/%zu %5.1f%%", tally.Right, tally.Total, tally.Percent());
  return text;
}

void PrintTable(const char* title, const std::vector<testsupport::PageTally>& tallies) {
  std::printf("\n%s\n", title);
  std::printf("| %-22s | %-15s | %-15s | %-15s | %-15s | %-15s | %-9s |\n", "page", "short", "short tuned",
              "short held out", "long comment", "UTF-8", "folder");
  std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(24, '-').c_str(), std::string(17, '-').c_str(),
              std::string(17, '-').c_str(), std::string(17, '-').c_str(), std::string(17, '-').c_str(),
              std::string(17, '-').c_str(), std::string(11, '-').c_str());
  for (const testsupport::PageTally& t : tallies)
    std::printf("| %-22s | %-15s | %-15s | %-15s | %-15s | %-15s | %-9s |\n", t.Page.c_str(), Cell(t.Short).c_str(),
                Cell(t.Tuned).c_str(), Cell(t.HeldOut).c_str(), t.Long.Total ? Cell(t.Long).c_str() : "-",
                t.Utf8.Total ? Cell(t.Utf8).c_str() : "-", t.Folder.Right == t.Folder.Total ? "right" : "wrong");
  using testsupport::PageTally;
  std::printf("| %-22s | %-15s | %-15s | %-15s | %-15s | %-15s | %-9s |\n", "all pages",
              Cell(testsupport::Overall(tallies, &PageTally::Short)).c_str(),
              Cell(testsupport::Overall(tallies, &PageTally::Tuned)).c_str(),
              Cell(testsupport::Overall(tallies, &PageTally::HeldOut)).c_str(),
              Cell(testsupport::Overall(tallies, &PageTally::Long)).c_str(),
              Cell(testsupport::Overall(tallies, &PageTally::Utf8)).c_str(),
              Cell(testsupport::Overall(tallies, &PageTally::Folder)).c_str());
}

// uchardet over a folder: every file's texts one after another.
std::optional<tagread::CodePage> UchardetFolder(std::span<const tagread::ByteTextList> files) {
  tagread::ByteTextList all;
  for (const tagread::ByteTextList& texts : files) all.insert(all.end(), texts.begin(), texts.end());
  return charsetguess::UchardetCodePage(all);
}

// One figure beside its target; false when it misses it.
bool Target(const char* figure, double percent, double target) {
  const bool met = percent >= target;
  std::printf("%s: %.1f %% (target >= %.0f %%) %s\n", figure, percent, target, met ? "OK" : "MISSED");
  return met;
}

}  // namespace

int main() {
  using testsupport::Overall;
  using testsupport::PageTally;
  PrintTable("uchardet alone (its answer, a page not offered taken as the nearest offered)",
             testsupport::MeasureGuesses(charsetguess::UchardetCodePage, UchardetFolder));
  const std::vector<PageTally> guess =
      testsupport::MeasureGuesses(charsetguess::GuessCodePage, charsetguess::GuessFolderCodePage);
  PrintTable("the guess (--charset auto; folder: auto-folder)", guess);
  double weakest = 100;
  for (const PageTally& tally : guess) weakest = std::min(weakest, tally.Short.Percent());
  std::printf("\n");
  bool met = Target("short tags, all pages", Overall(guess, &PageTally::Short).Percent(), 95);
  met = Target("short tags, the weakest page", weakest, 85) && met;
  met = Target("with a long comment", Overall(guess, &PageTally::Long).Percent(), 99) && met;
  met = Target("album folders guessed once", Overall(guess, &PageTally::Folder).Percent(), 100) && met;
  met = Target("UTF-8 in ID3v1 and encoding 0", Overall(guess, &PageTally::Utf8).Percent(), 100) && met;
  met = Target("Western Latin-1 titles unchanged", guess.back().Short.Percent(), 100) && met;
  return met ? 0 : 1;
}
