// Loading B into the main window until its rows are ready, beside ReadTags alone on the same
// file in the same process, and the longest single step of scrolling through its rows.
// Runs on the offscreen platform, so the figures need no display. Loads are compared by the
// CPU time of the window's thread (the file is warm, nothing waits for a disk); scroll steps
// are wall time, what a user would feel.
#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTreeView>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "MainDialog.h"
#include "SettingsFile.h"
#include "TagReader.h"
#include "TargetLine.h"
#include "UserPrompts.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Nothing is asked of anyone; a message would mean the load failed.
class SilentPrompts : public viewer::UserPrompts {
 public:
  std::optional<std::string> AskOpenPath(QWidget*, const std::string&) override { return std::nullopt; }
  std::optional<std::string> AskSavePath(QWidget*, const tagread::SaveDialogChoice&, const std::string&) override {
    return std::nullopt;
  }
  void ShowMessage(QWidget*, const QString& text) override { Messages.push_back(text); }
  void ShowDebugBox(const QString& text) override { Messages.push_back(text); }
  bool ChooseOutputFromMenu(QWidget*, const QPoint&) override { return false; }
  std::vector<QString> Messages;
};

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

int Run() {
  const bench::BenchFolder folder;
  const std::string path = folder.Write("B-many-frames.mp3", bench::ManyFramesImage());
  viewer::SettingsFile settings(folder.Path() + "/window-bench.ini");
  SilentPrompts prompts;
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
  return met && smooth ? 0 : 1;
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
