// SPDX-License-Identifier: MIT
#include "CheckRun.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "CheckOutput.h"
#include "DeclaredNames.h"
#include "LibraryScan.h"
#include "OrderedOutput.h"

namespace cli {
namespace {

// Files that may be finished ahead of the first one not yet written, per thread.
constexpr std::size_t kFilesInFlightPerThread = 64;

// Turns each scanned file into output text and counts it in the run's report. What calls to
// Finished share is guarded for several threads: Report by the mutex, AnyFault by being atomic.
// Output is held by reference, so it must outlive the sink.
class CheckSink : public libraryscan::ScanSink {
 public:
  CheckSink(libraryscan::OrderedOutput& output, bool json) : Output(output), Json(json) {}

  // Ties the scan to the output's window, so that one slow early file does not let finished texts
  // pile up behind it without limit.
  bool Admit(std::size_t index) override { return Output.WaitForRoom(index); }

  void Finished(std::size_t index, libraryscan::ScannedFile file) override {
    libraryscan::FileOutput shown;
    if (Json)
      AppendCheckJson(file.Summary.Path, file.Findings, shown.Text);
    else
      AppendCheckText(file.Summary.Path, file.Findings, shown.Text);
    if (file.Summary.Faults > 0) AnyFault = true;
    {
      // The lock covers the report's update alone: the text is built before it and handed on after
      // it.
      const std::lock_guard lock(ReportMutex);
      Report.Add(index, file.Summary);
    }
    Output.Complete(index, std::move(shown));
  }

  libraryscan::LibraryReport Report;  // read once the scan is over
  std::atomic<bool> AnyFault{false};

 private:
  libraryscan::OrderedOutput& Output;
  bool Json;
  std::mutex ReportMutex;
};

}  // namespace

CheckOutcome RunCheck(const libraryscan::ListEntries& entries, bool json, std::size_t jobs,
                      libraryscan::OutputChannel& text, libraryscan::OutputChannel& messages) {
  // Without the declared list the frames have no names, which no finding needs.
  const std::optional<taglayout::DeclaredNameLookup> loaded =
      taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  const taglayout::DeclaredNameLookup names = loaded ? *loaded : taglayout::DeclaredNameLookup();
  // Zero jobs still gives one thread and a window of 64 files; 4 jobs give 256.
  const std::size_t threads = std::max<std::size_t>(jobs, 1);
  libraryscan::OrderedOutput output(text, messages, kFilesInFlightPerThread * threads);
  CheckSink sink(output, json);
  libraryscan::ScanChoice choice;
  choice.WithTexts = false;
  libraryscan::ScanLibrary(entries, names, choice, threads, std::stop_token(), sink);

  std::string summary;
  if (json)
    AppendCheckSummaryJson(sink.Report, summary);
  else
    AppendCheckSummaryText(sink.Report, entries, summary);
  // The summary takes the index after the last file's, so the ordered output puts it at the end:
  // three entries use 0 to 2 and the summary 3.
  output.Complete(entries.size(), libraryscan::FileOutput{"", std::move(summary), false});
  CheckOutcome outcome;
  outcome.OutputFailed = !output.Finish();
  outcome.AnyFault = sink.AnyFault;
  return outcome;
}

}  // namespace cli
