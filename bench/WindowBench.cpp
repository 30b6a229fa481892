// SPDX-License-Identifier: MIT
// Loading B into the main window until its rows are ready, beside ReadTags alone on the same
// file in the same process, and the longest single step of scrolling through its rows.
// Then the inspector: opened on one 16 MiB picture frame, its memory and its hex view scrolled
// through, following the list's selection on B, and laying out 16 MiB files of one thing
// repeated. Runs on the offscreen platform, so the
// figures need no display. Loads are compared by the
// CPU time of the window's thread (the file is warm, nothing waits for a disk); scroll steps
// are wall time, what a user would feel.
#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTreeView>

#include <fstream>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "DegenerateImages.h"
#include "HexView.h"
#include "InspectorWindow.h"
#include "MainDialog.h"
#include "SettingsFile.h"
#include "SilentPrompts.h"
#include "TagReader.h"
#include "TargetLine.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The median of the runs, with their spread.
bench::Figure Summarise(const char* name, std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return {name, runs[runs.size() / 2], bench::Spread(runs)};
}

// The window's list of tags, found as a user's tools find it: by its name.
QTreeView& TagList(viewer::MainDialog& dialog) {
  QTreeView* list = dialog.findChild<QTreeView*>(QStringLiteral("TagList"));
  if (list == nullptr) throw std::runtime_error("the window has no tag list");
  return *list;
}

// The rows are ready when the model has them all and the view has laid out and painted
// what it shows.
double TimeWindowLoad(viewer::MainDialog& dialog, const std::string& path) {
  const double start = ThreadSeconds();
  dialog.LoadFile(path);
  QCoreApplication::processEvents();
  TagList(dialog).viewport()->repaint();
  return ThreadSeconds() - start;
}

// As the window does it: the previous load's records end inside the timing, and the read
// goes into a fresh list.
double TimeReadTags(const std::string& path, tagread::RecordList& records) {
  const double start = ThreadSeconds();
  records.clear();
  tagread::RecordList read;
  tagread::TagReader reader;
  if (reader.ReadTags(path, read) != tagread::kReadOk) throw std::runtime_error("ReadTags failed");
  records = std::move(read);
  return ThreadSeconds() - start;
}

// One scroll step: move the bar, then paint the rows that came into view.
double TimeScrollStep(QTreeView& view, int value) {
  const Clock::time_point start = Clock::now();
  view.verticalScrollBar()->setValue(value);
  QCoreApplication::processEvents();
  view.viewport()->repaint();
  return SecondsSince(start);
}

// The value of a "VmRSS:"-style line of /proc/self/status, in bytes.
std::uint64_t StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0) return std::stoull(line.substr(key.size())) * 1024;
  throw std::runtime_error("no " + key + " in /proc/self/status");
}

// From here VmHWM counts the peak anew.
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The inspector, made at its first opening as the main window's child.
viewer::InspectorWindow& Inspector(viewer::MainDialog& dialog) {
  auto* inspector = dialog.findChild<viewer::InspectorWindow*>();
  if (inspector == nullptr) throw std::runtime_error("the window made no inspector");
  return *inspector;
}

void PaintInspector(viewer::InspectorWindow& inspector) {
  QCoreApplication::processEvents();
  inspector.repaint();
}

double TimeHexStep(viewer::HexView& hex, std::uint64_t line) {
  const Clock::time_point start = Clock::now();
  hex.ScrollToLine(line);
  QCoreApplication::processEvents();
  hex.viewport()->repaint();
  return SecondsSince(start);
}

// L: the inspector opened at the picture frame's row until it has painted, as often as the
// window's loads are timed. The memory it adds is the peak resident size beyond what the
// process held before, less the pages of the mapping that the scrolling brought in; the
// window's own buffers are made beforehand on a small file, since they do not grow with the
// file.
bool RunInspectorOnLargePicture(const bench::BenchFolder& folder, viewer::MainDialog& dialog, int runs) {
  const std::string small = folder.Write("S-typical-song.mp3", bench::TypicalSongImage());
  const std::string large = folder.Write("L-large-picture.mp3", bench::LargePictureImage());
  dialog.LoadFile(small);
  dialog.OpenInspector(0);
  PaintInspector(Inspector(dialog));
  Inspector(dialog).close();
  dialog.LoadFile(large);
  const int pictureRow = TagList(dialog).model()->rowCount() - 1;

  std::vector<double> opens;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    dialog.OpenInspector(pictureRow);
    PaintInspector(Inspector(dialog));
    opens.push_back(SecondsSince(start));
    Inspector(dialog).close();
  }

  ResetPeakMemory();
  const std::uint64_t before = StatusBytes("VmRSS:");
  const std::uint64_t fileBefore = StatusBytes("RssFile:");
  dialog.OpenInspector(pictureRow);
  PaintInspector(Inspector(dialog));
  viewer::HexView& hex = *Inspector(dialog).findChild<viewer::HexView*>();
  // From the first line to the last: page by page at both ends, evenly spread jumps between.
  constexpr int kJumps = 2000;
  constexpr int kPages = 100;
  const std::uint64_t lines = hex.LineCount();
  const auto page = static_cast<std::uint64_t>(hex.VisibleLineCount());
  std::vector<double> steps;
  for (int i = 0; i < kPages; ++i) steps.push_back(TimeHexStep(hex, static_cast<std::uint64_t>(i) * page));
  for (int i = 0; i <= kJumps; ++i) steps.push_back(TimeHexStep(hex, lines * static_cast<std::uint64_t>(i) / kJumps));
  for (int i = kPages; i >= 0; --i) steps.push_back(TimeHexStep(hex, lines - std::min(lines, static_cast<std::uint64_t>(i) * page)));
  const std::uint64_t peak = StatusBytes("VmHWM:");
  // The mapping's pages that the scrolling brought in; file pages stay in once touched.
  const std::uint64_t mapped = StatusBytes("RssFile:") - fileBefore;
  const std::uint64_t fileLength = std::filesystem::file_size(large);
  const double added = (static_cast<double>(peak) - static_cast<double>(before) - static_cast<double>(mapped)) / 1e6;
  Inspector(dialog).close();

  const bench::Figure open = Summarise("open", opens);
  const double longest = *std::max_element(steps.begin(), steps.end());
  const bool openMet = open.Seconds <= 0.050;
  const bool memoryMet = added <= 1.0;
  const bool smooth = longest <= 1.0 / 60;
  std::printf("L: inspector open to first paint, median of %d, %s (target <= 50 ms) %s\n", runs,
              bench::FormatSeconds(open.Seconds).c_str(), openMet ? "OK" : "MISSED");
  std::printf("L: inspector memory beyond the %.1f MB mapping (%.1f MB of it brought in), peak %.3f MB (target <= 1 MB) %s\n",
              static_cast<double>(fileLength) / 1e6, static_cast<double>(mapped) / 1e6, added, memoryMet ? "OK" : "MISSED");
  std::printf("L: hex view scrolled through %llu lines, %zu steps, median %s, longest %s (target: longest <= 16.7 ms) %s\n",
              static_cast<unsigned long long>(lines), steps.size(), bench::FormatSeconds(Summarise("", steps).Seconds).c_str(),
              bench::FormatSeconds(longest).c_str(), smooth ? "OK" : "MISSED");
  return openMet && memoryMet && smooth;
}

// V, T, F: the inspector opened on 16 MiB of empty values, of empty tags and of empty
// frames, until its layout (on its own thread) is shown, and the longest wait between two
// turns of the event loop meanwhile: the window stays responsive. The memory it adds is
// the peak beyond what the process held before, the list's rows of the file and its view's
// items included (every frame is a row of the list: 1.6 million here), less the mapping's
// pages brought in.
bool RunInspectorOnDegenerateFiles(const bench::BenchFolder& folder, viewer::MainDialog& dialog) {
  struct Shape {
    const char* Fixture;
    bench::Bytes (*Image)(std::size_t);
  };
  const Shape shapes[] = {{"V", bench::ManyEmptyValuesImage}, {"T", bench::ManyEmptyTagsImage},
                          {"F", bench::ManyEmptyFramesImage}};
  bool met = true;
  for (const Shape& shape : shapes) {
    const std::string path = folder.Write(std::string(shape.Fixture) + "-degenerate.mp3", shape.Image(16 << 20));
    // The list's own memory for the file's rows (its records, and its view's items laid out
    // at the first paint) is the list's: told apart, and held before the inspector opens.
    ResetPeakMemory();
    const std::uint64_t beforeList = StatusBytes("VmRSS:");
    TimeWindowLoad(dialog, path);
    const double list = (static_cast<double>(StatusBytes("VmHWM:")) - static_cast<double>(beforeList)) / (1 << 20);
    ResetPeakMemory();
    const std::uint64_t before = StatusBytes("VmRSS:");
    const std::uint64_t fileBefore = StatusBytes("RssFile:");
    const Clock::time_point start = Clock::now();
    dialog.OpenInspector(0);
    // Opening waits a moment for a quick layout: that wait is a turn too.
    double longestTurn = SecondsSince(start);
    while (Inspector(dialog).LayingOut()) {
      const Clock::time_point turn = Clock::now();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      longestTurn = std::max(longestTurn, SecondsSince(turn));
    }
    PaintInspector(Inspector(dialog));
    const double shown = SecondsSince(start);
    const std::uint64_t peak = StatusBytes("VmHWM:");
    const std::uint64_t mapped = StatusBytes("RssFile:") - fileBefore;
    const double added = (static_cast<double>(peak) - static_cast<double>(before) - static_cast<double>(mapped)) / (1 << 20);
    Inspector(dialog).close();
    const bool memoryMet = added <= 64;
    const bool responsive = longestTurn <= 0.2;
    std::printf("%s: inspector on 16 MiB of %s: shown after %s, longest turn of the event loop %s (target <= 200 ms) %s, "
                "memory beyond the mapping %.1f MiB (target <= 64 MiB) %s; the list's own rows of the file took %.1f MiB\n",
                shape.Fixture, shape.Fixture[0] == 'V' ? "empty values" : shape.Fixture[0] == 'T' ? "empty tags" : "empty frames",
                bench::FormatSeconds(shown).c_str(), bench::FormatSeconds(longestTurn).c_str(), responsive ? "OK" : "MISSED",
                added, memoryMet ? "OK" : "MISSED", list);
    met &= memoryMet && responsive;
  }
  return met;
}

// H: the inspector opened on an hour of audio (144 MB, 137,812 frames): its first paint,
// with the layout still under way on its own thread, and the time until the layout with
// the audio's summary is shown. The walk runs in the background, so the first paint waits
// for none of it.
bool RunInspectorOnAnHourOfAudio(const bench::BenchFolder& folder, viewer::MainDialog& dialog) {
  const std::string path = folder.Write("H-hour-of-audio.mp3", bench::HourOfAudioImage());
  dialog.LoadFile(path);
  const Clock::time_point start = Clock::now();
  dialog.OpenInspector(0);
  PaintInspector(Inspector(dialog));
  const double firstPaint = SecondsSince(start);
  while (Inspector(dialog).LayingOut()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  PaintInspector(Inspector(dialog));
  const double summary = SecondsSince(start);
  Inspector(dialog).close();
  const bool met = firstPaint <= 0.100;
  std::printf("H: inspector on an hour of audio (144 MB): first paint after %s (target <= 100 ms) %s; the layout with "
              "the audio's summary shown after %s\n",
              bench::FormatSeconds(firstPaint).c_str(), met ? "OK" : "MISSED", bench::FormatSeconds(summary).c_str());
  return met;
}

// B: with the inspector open, each change of the list's selection until both windows have
// painted it, the inspector at the row's frame; rows spread over the list, then row by row.
bool RunInspectorFollowingTheList(viewer::MainDialog& dialog) {
  dialog.OpenInspector(0);
  PaintInspector(Inspector(dialog));
  QTreeView& list = TagList(dialog);
  const int rows = list.model()->rowCount();
  std::vector<double> steps;
  const auto step = [&](int row) {
    const Clock::time_point start = Clock::now();
    list.setCurrentIndex(list.model()->index(row, 0));
    // One pass of the event loop paints what changed, in both windows: one frame.
    QCoreApplication::processEvents();
    steps.push_back(SecondsSince(start));
  };
  for (int i = 0; i < 300; ++i) step(static_cast<int>((static_cast<std::int64_t>(i) * 7919) % rows));
  for (int row = rows / 2; row < rows / 2 + 200; ++row) step(row);
  const double longest = *std::max_element(steps.begin(), steps.end());
  const bool met = longest <= 1.0 / 60;
  std::printf("B: the inspector following the list, %zu selections, median %s, longest %s (target: longest <= 16.7 ms) %s\n",
              steps.size(), bench::FormatSeconds(Summarise("", steps).Seconds).c_str(),
              bench::FormatSeconds(longest).c_str(), met ? "OK" : "MISSED");
  Inspector(dialog).close();
  return met;
}

int Run() {
  const bench::BenchFolder folder;
  const std::string path = folder.Write("B-many-frames.mp3", bench::ManyFramesImage());
  viewer::SettingsFile settings(folder.Path() + "/window-bench.ini");
  bench::SilentPrompts prompts;
  viewer::MainDialog dialog(settings, prompts, false);
  dialog.show();
  QCoreApplication::processEvents();

  constexpr int kRuns = 9;
  std::vector<double> windowRuns, readRuns;
  tagread::RecordList records;
  TimeWindowLoad(dialog, path);  // untimed: first paint, fonts and caches
  for (int run = 0; run < kRuns; ++run) {
    readRuns.push_back(TimeReadTags(path, records));
    windowRuns.push_back(TimeWindowLoad(dialog, path));
  }
  if (!prompts.Messages.empty()) throw std::runtime_error("the window reported a failed load");

  QTreeView& view = TagList(dialog);
  if (view.model()->rowCount() != static_cast<int>(records.size()))
    throw std::runtime_error("the list does not show every record");
  QScrollBar& bar = *view.verticalScrollBar();
  // Page by page from the top, then jumps to the end, the middle and the top.
  std::vector<double> steps;
  for (int value = 0; value <= bar.maximum() && steps.size() < 400; value += bar.pageStep())
    steps.push_back(TimeScrollStep(view, value));
  for (const int value : {bar.maximum(), bar.maximum() / 2, 0, bar.maximum()}) steps.push_back(TimeScrollStep(view, value));
  const double longest = *std::max_element(steps.begin(), steps.end());

  std::printf("Window: %zu records in %d rows on the %s platform; median of %d loads, the previous records\n",
              records.size(), view.model()->rowCount(), qPrintable(QGuiApplication::platformName()), kRuns);
  std::printf("freed inside each timing.\n");
  bool met = bench::PrintTarget("B", Summarise("window load", windowRuns), Summarise("ReadTags", readRuns), 1.2);
  // No pause: a typical step within one frame at 60 Hz, and none longer than two.
  const double median = Summarise("", steps).Seconds;
  const bool smooth = median <= 1.0 / 60 && longest <= 2.0 / 60;
  std::printf("B: scrolling, %zu steps, median %s, longest %s (target: median <= 16.7 ms, longest <= 33.3 ms) %s\n",
              steps.size(), bench::FormatSeconds(median).c_str(), bench::FormatSeconds(longest).c_str(),
              smooth ? "OK" : "MISSED");
  const bool follows = RunInspectorFollowingTheList(dialog);
  const bool inspector = RunInspectorOnLargePicture(folder, dialog, kRuns);
  const bool degenerate = RunInspectorOnDegenerateFiles(folder, dialog);
  const bool audio = RunInspectorOnAnHourOfAudio(folder, dialog);
  return met && smooth && follows && inspector && degenerate && audio ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The figures are for the offscreen platform unless the caller chose another.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_bench: %s\n", e.what());
    return 2;
  }
}
