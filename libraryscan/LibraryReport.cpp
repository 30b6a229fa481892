// SPDX-License-Identifier: MIT
#include "LibraryReport.h"

#include <algorithm>
#include <tuple>

namespace libraryscan {

// Tallies findings by kind over many files and ranks the kinds. Add counts a file once, under its
// worst level, then merges its tallies into one entry per kind, found by linear search. Kinds
// sorts a copy, so the stored order stays.
void LibraryReport::Add(std::size_t file, const FileSummary& summary) {
  ++FileCount;
  if (summary.Faults > 0)
    ++FaultFiles;
  else if (summary.Warnings > 0)
    ++WarningFiles;
  for (const FindingTally& tally : summary.Findings) {
    auto report = std::find_if(Reports.begin(), Reports.end(), [&](const KindReport& r) { return r.Kind == tally.Kind; });
    if (report == Reports.end()) {
      Reports.push_back({tally.Kind, tally.Level, 0, 0, {}});
      report = std::prev(Reports.end());
    }
    ++report->Files;
    report->Count += tally.Count;
    // Files come in any order: the first few by number are kept.
    std::vector<std::size_t>& first = report->FirstFiles;
    // Sorted and capped: with 2, 4, 6, 8, 9 held, file 5 goes in and 9 drops out, while 12 is
    // passed over.
    if (first.size() < kFirstFilesShown || file < first.back()) {
      first.insert(std::upper_bound(first.begin(), first.end(), file), file);
      if (first.size() > kFirstFilesShown) first.pop_back();
    }
  }
}

std::vector<KindReport> LibraryReport::Kinds() const {
  std::vector<KindReport> kinds = Reports;
  // Files and Count are swapped between the sides, so they sort downward.
  std::sort(kinds.begin(), kinds.end(), [](const KindReport& a, const KindReport& b) {
    return std::make_tuple(a.Level, b.Files, b.Count, a.Kind) < std::make_tuple(b.Level, a.Files, a.Count, b.Kind);
  });
  return kinds;
}

}  // namespace libraryscan
