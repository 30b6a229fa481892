// SPDX-License-Identifier: MIT
#include "LibraryScan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "LayoutImages.h"
#include "LibraryReport.h"
#include "TempFile.h"

namespace {

using namespace layouttest;
using libraryscan::ListEntries;
using libraryscan::ScannedFile;

// Every file handed on, and a stop asked for once so many were admitted.
class CountingSink : public libraryscan::ScanSink {
 public:
  // By default the threshold is SIZE_MAX, which no list here reaches, so such a sink never asks
  // for a stop.
  explicit CountingSink(std::size_t stopAfter = SIZE_MAX) : StopAfter(stopAfter) {}

  // Runs on several threads at once, hence the atomic count. It admits every file, so a scan can
  // only be cut short through the stop token. Admissions past the threshold ask again, which has
  // no effect on a stop already requested.
  bool Admit(std::size_t) override {
    if (++Admitted >= StopAfter) Stop.request_stop();
    return true;
  }
  void Finished(std::size_t index, ScannedFile file) override {
    // The set and the vector are filled from several threads and need the lock. The tests read
    // them without it, after ScanLibrary has returned.
    const std::lock_guard lock(Mutex);
    EXPECT_TRUE(Seen.insert(index).second) << "file " << index << " handed on twice";
    Paths.push_back(file.Summary.Path);
  }

  std::stop_source Stop;
  std::size_t StopAfter;
  std::atomic<std::size_t> Admitted{0};
  std::mutex Mutex;
  std::set<std::size_t> Seen;
  std::vector<std::string> Paths;
};

// The scan's threads ask at once, so the names come from a lookup that changes nothing,
// as the loaded list's does.
std::string_view SharedName(std::string_view) { return "a declared name"; }

// Each entry has its own file name but the same image, and an empty problem text. The entries hold
// only paths, so the folder must outlive the scan.
ListEntries ManyFiles(const testsupport::TempFolder& folder, std::size_t count) {
  ListEntries entries;
  const Bytes image = WithAudioAndV1(Tag(3, Frame("TIT2", Join({{0x00}, Text("Song")}))));
  for (std::size_t i = 0; i < count; ++i) entries.push_back({folder.Write(std::to_string(i) + ".mp3", image), ""});
  return entries;
}

TEST(LibraryScan, HandsOnEveryFileOnceWhateverTheThreads) {
  testsupport::TempFolder folder;
  const ListEntries entries = ManyFiles(folder, 40);
  // One thread alone, a few sharing the 40 files, and more threads than there are files.
  for (const std::size_t jobs : {1, 3, 64}) {
    CountingSink sink;
    const auto outcome = libraryscan::ScanLibrary(entries, SharedName, {}, jobs, sink.Stop.get_token(), sink);
    EXPECT_EQ(outcome.Scanned, entries.size());
    EXPECT_FALSE(outcome.Stopped);
    EXPECT_EQ(sink.Seen.size(), entries.size());
  }
}

TEST(LibraryScan, StopsSoonAfterItIsCancelled) {
  testsupport::TempFolder folder;
  const ListEntries entries = ManyFiles(folder, 200);
  CountingSink sink(10);
  const auto outcome = libraryscan::ScanLibrary(entries, SharedName, {}, 4, sink.Stop.get_token(), sink);
  EXPECT_TRUE(outcome.Stopped);
  // The files begun when the stop came are finished, and no other.
  EXPECT_EQ(outcome.Scanned, sink.Admitted.load());
  // The tenth admission asks for the stop before it returns. Each of the other three threads may
  // already be past its own check by then, so 13 files at most are scanned.
  EXPECT_LT(outcome.Scanned, 10u + 4u);
  EXPECT_EQ(sink.Seen.size(), outcome.Scanned);
}

TEST(LibraryScan, AnEmptyListScansNothing) {
  CountingSink sink;
  const auto outcome = libraryscan::ScanLibrary({}, SharedName, {}, 8, sink.Stop.get_token(), sink);
  EXPECT_EQ(outcome.Scanned, 0u);
  EXPECT_FALSE(outcome.Stopped);
}

// Keeps the per-level totals in step with the findings: each tally's count is added to the one
// total its level selects. A fault of count 1 and a note of count 1 give Faults 1 and Notes 1.
libraryscan::FileSummary WithFindings(std::initializer_list<libraryscan::FindingTally> tallies) {
  libraryscan::FileSummary summary;
  for (const auto& tally : tallies) {
    summary.Findings.push_back(tally);
    (tally.Level == taglayout::Severity::Fault ? summary.Faults : tally.Level == taglayout::Severity::Warning
                                                                      ? summary.Warnings
                                                                      : summary.Notes) += tally.Count;
  }
  return summary;
}

TEST(LibraryReport, WorstFirstWithTheLowestFilesNamed) {
  using taglayout::Severity;
  libraryscan::LibraryReport report;
  // Added out of order, as the threads of a scan finish them.
  for (std::size_t file = 20; file-- > 0;) {
    // The even test comes first, so 0 and 10 count as warnings though they divide by five. That
    // leaves 5 and 15, then 7, and seven files with no findings.
    if (file % 2 == 0) report.Add(file, WithFindings({{"empty-text", 3, Severity::Warning}}));
    else if (file % 5 == 0) report.Add(file, WithFindings({{"truncated", 1, Severity::Fault}, {"list-walk-stops", 1, Severity::Note}}));
    else if (file == 7) report.Add(file, WithFindings({{"not-a-frame", 2, Severity::Fault}}));
    else report.Add(file, {});
  }
  const auto kinds = report.Kinds();
  ASSERT_EQ(kinds.size(), 4u);
  // Faults before warnings before notes; among faults, more files first.
  EXPECT_EQ(kinds[0].Kind, "truncated");
  EXPECT_EQ(kinds[0].Files, 2u);  // 5 and 15
  EXPECT_EQ(kinds[0].FirstFiles, (std::vector<std::size_t>{5, 15}));
  EXPECT_EQ(kinds[1].Kind, "not-a-frame");
  // Both fault kinds total 2 findings, so the number of files is what puts "truncated" first.
  EXPECT_EQ(kinds[1].Count, 2u);
  EXPECT_EQ(kinds[2].Kind, "empty-text");
  EXPECT_EQ(kinds[2].Files, 10u);
  EXPECT_EQ(kinds[2].Count, 30u);
  // Ten files have this kind but only the five lowest are named, although the higher ones were
  // added first.
  EXPECT_EQ(kinds[2].FirstFiles, (std::vector<std::size_t>{0, 2, 4, 6, 8}));
  EXPECT_EQ(kinds[3].Kind, "list-walk-stops");
  EXPECT_EQ(report.Files(), 20u);
  EXPECT_EQ(report.FilesWithFaults(), 3u);
  EXPECT_EQ(report.FilesWithWarnings(), 10u);
  EXPECT_EQ(report.CleanFiles(), 7u);
}

}  // namespace
