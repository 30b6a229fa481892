// SPDX-License-Identifier: MIT
// A library of many small songs, on the command line and in the library window:
//   library_bench --cli PATH [--files N] [--runs N]
//     orvalis-tags --check -r beside --json -r over the same folder (time on the clock, all
//     jobs); the library window on the offscreen platform: its first rows, its whole scan
//     beside --check -r, the longest pause of its event loop while scanning, the memory it
//     holds per file; the same under the code page Auto, one guess for each folder; and
//     sorting and filtering 100,000 rows.
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "CliOptions.h"
#include "FileSummary.h"
#include "Floors.h"
#include "LibraryFolder.h"
#include "LibraryTableModel.h"
#include "LibraryWindow.h"
#include "ProcessTime.h"
#include "SettingsFile.h"
#include "SilentPrompts.h"
#include "TargetLine.h"

namespace {

constexpr std::size_t kSortedRows = 100000;
constexpr double kFirstRowsBudget = 0.200;
constexpr double kPauseBudget = 0.050;
constexpr double kSortBudget = 0.300;
constexpr double kBytesPerFileBudget = 1024;

using Options = bench::CliOptions;

Options ParseOptions(int argc, char** argv) {
  return bench::ParseCliOptions(argc, argv, {"", 10000, 3}, "see the usage at the top of LibraryBench.cpp");
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

bench::Figure Best(const char* name, const std::vector<double>& runs) {
  return {name, *std::min_element(runs.begin(), runs.end()), bench::Spread(runs)};
}

bench::Figure Worst(const char* name, const std::vector<double>& runs) {
  return {name, *std::max_element(runs.begin(), runs.end()), bench::Spread(runs)};
}

struct WindowRun {
  double FirstRows = 0;
  double WholeScan = 0;
  double LongestPause = 0;
};

// One scan of the folder in the window, the event loop watched by a timer of 1 ms: the
// longest gap between its ticks is the longest time the loop was busy with something else.
WindowRun ScanInWindow(viewer::LibraryWindow& window, const std::string& root) {
  WindowRun run;
  QElapsedTimer clock;
  QEventLoop loop;
  QTimer ticks;
  ticks.setInterval(1);
  qint64 lastTick = 0;
  qint64 longestGap = 0;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
  });
  bool firstSeen = false;
  const auto inserted = QObject::connect(window.Model, &QAbstractItemModel::rowsInserted, [&] {
    if (firstSeen) return;
    firstSeen = true;
    window.Table->viewport()->repaint();  // shown, not only in the model
    run.FirstRows = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  });
  const auto ended = QObject::connect(&window, &viewer::LibraryWindow::ScanEnded, &loop, &QEventLoop::quit);
  clock.start();
  ticks.start();
  window.ShowFolder(root);
  lastTick = clock.nsecsElapsed();
  loop.exec();
  run.WholeScan = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  ticks.stop();
  QObject::disconnect(inserted);
  QObject::disconnect(ended);
  run.LongestPause = std::max(0.0, static_cast<double>(longestGap) / 1e9 - 0.001);
  return run;
}

struct RowsTimes {
  double Sort = 0;
  double Filter = 0;
};

// 100,000 summaries copied from those scanned, in the walk's order: sorted by title, then
// filtered by a text that no file holds, so that every field of every file is searched.
RowsTimes SortAndFilter(const std::vector<libraryscan::FileSummary>& scanned) {
  std::vector<libraryscan::FileSummary> rows;
  rows.reserve(kSortedRows);
  for (std::size_t i = 0; i < kSortedRows; ++i) rows.push_back(scanned[i % scanned.size()]);
  viewer::LibraryTableModel model;
  model.Add(std::move(rows));
  RowsTimes times;
  QElapsedTimer clock;
  clock.start();
  model.sort(static_cast<int>(viewer::LibraryTableModel::Column::Title), Qt::AscendingOrder);
  times.Sort = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  clock.restart();
  model.SetFilter("no file holds this", "");
  times.Filter = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  if (model.rowCount() != 0) throw std::runtime_error("the filter let rows through");
  return times;
}

int Run(const Options& options) {
  const bench::BenchFolder folder;
  const std::string root = folder.Path() + "/library";
  std::printf("Writing %zu files...\n", options.Files);
  bench::WriteLibrary(root, options.Files);
  std::size_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) bytes += bench::ReadWholeFile(entry.path()).Size;  // warm
  std::printf("Library: %zu files in folders of 1,000, %.1f MB, warm page cache; warnings in every file.\n",
              options.Files, static_cast<double>(bytes) / 1e6);

  // The command line, interleaved, best time on the clock of each.
  const std::vector<std::string> check = {options.Cli, "--check", "-r", root};
  const std::vector<std::string> json = {options.Cli, "--json", "-r", root};
  bench::RunProcess(check);
  bench::RunProcess(json);
  std::vector<double> checkRuns, jsonRuns;
  for (int run = 0; run < options.Runs; ++run) {
    checkRuns.push_back(bench::RunProcess(check).WallSeconds);
    jsonRuns.push_back(bench::RunProcess(json).WallSeconds);
  }
  const bench::Figure checkFigure = Best("orvalis-tags --check -r", checkRuns);
  bool met = bench::PrintTarget("library", checkFigure, Best("orvalis-tags --json -r", jsonRuns), 1.5);

  // The window.
  viewer::SettingsFile settings(folder.Path() + "/orvalis.ini");
  bench::SilentPrompts prompts;
  viewer::LibraryWindow window(nullptr, settings, prompts, false);
  window.show();
  QApplication::processEvents();
  const std::size_t emptyHeap = HeapInUse();
  std::vector<double> firstRows, wholeScans, pauses;
  std::size_t heldBytes = 0;
  for (int run = 0; run < options.Runs; ++run) {
    const WindowRun scanned = ScanInWindow(window, root);
    if (static_cast<std::size_t>(window.Model->rowCount()) != options.Files)
      throw std::runtime_error("the window shows " + std::to_string(window.Model->rowCount()) + " files");
    firstRows.push_back(scanned.FirstRows);
    wholeScans.push_back(scanned.WholeScan);
    pauses.push_back(scanned.LongestPause);
    if (run == 0) heldBytes = HeapInUse() - std::min(HeapInUse(), emptyHeap);
  }
  met &= bench::PrintTarget("library window", Best("first rows shown", firstRows),
                            bench::Figure{"budget", kFirstRowsBudget, 0}, 1.0);
  met &= bench::PrintTarget("library window", Best("whole scan", wholeScans), checkFigure, 2.0);
  met &= bench::PrintTarget("library window", Worst("longest event-loop pause", pauses),
                            bench::Figure{"budget", kPauseBudget, 0}, 1.0);
  const double perFile = static_cast<double>(heldBytes) / static_cast<double>(options.Files);
  const bool memoryMet = perFile <= kBytesPerFileBudget;
  std::printf("library window: memory per file %.0f B (heap held by %zu files above the empty window), "
              "budget %.0f B, ratio %.2f (target <= 1.00) %s\n",
              perFile, options.Files, kBytesPerFileBudget, perFile / kBytesPerFileBudget, memoryMet ? "OK" : "MISSED");
  met &= memoryMet;

  // Under Auto a folder's files wait for its page, guessed over them together: the first
  // rows come once a folder's first files are read.
  viewer::LibraryWindow guessing(nullptr, settings, prompts, false);
  guessing.ShowCodePage(tagread::CodePageChoice::Automatic());
  guessing.show();
  QApplication::processEvents();
  std::vector<double> guessedFirstRows, guessedScans;
  for (int run = 0; run < options.Runs; ++run) {
    const WindowRun scanned = ScanInWindow(guessing, root);
    if (static_cast<std::size_t>(guessing.Model->rowCount()) != options.Files)
      throw std::runtime_error("the window under Auto shows " + std::to_string(guessing.Model->rowCount()) + " files");
    guessedFirstRows.push_back(scanned.FirstRows);
    guessedScans.push_back(scanned.WholeScan);
  }
  met &= bench::PrintTarget("library window, Auto", Best("first rows shown", guessedFirstRows),
                            bench::Figure{"budget", kFirstRowsBudget, 0}, 1.0);
  met &= bench::PrintTarget("library window, Auto", Best("whole scan", guessedScans), checkFigure, 2.0);
  guessing.hide();

  std::vector<double> sorts, filters;
  for (int run = 0; run < options.Runs; ++run) {
    const RowsTimes times = SortAndFilter(window.Model->AllFiles());
    sorts.push_back(times.Sort);
    filters.push_back(times.Filter);
  }
  met &= bench::PrintTarget("library window", Best("sorting 100,000 rows by title", sorts),
                            bench::Figure{"budget", kSortBudget, 0}, 1.0);
  // A filter is applied as it is typed: it is held to the event loop's pause.
  met &= bench::PrintTarget("library window", Best("filtering 100,000 rows by text", filters),
                            bench::Figure{"budget", kPauseBudget, 0}, 1.0);
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The figures are for the offscreen platform unless the caller chose another.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "library_bench: %s\n", e.what());
    return 2;
  }
}
