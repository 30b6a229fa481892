// SPDX-License-Identifier: MIT
// The inspector's Players view filled, on the offscreen platform, warm: from ShowFile to the
// table's Filled signal, a typical song beside its 300 ms budget and a 16 MiB picture frame
// beside 1 s. Wall time, what a user waits; the window's thread never waits for it.
//   players_window_bench --readers PATH
#include <QApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "FileLayout.h"
#include "PlayersView.h"
#include "ProcessTime.h"
#include "TargetLine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

double FillSeconds(viewer::PlayersView& view, const std::string& path) {
  auto laidOut = taglayout::LayOutFile(path, {});
  if (!laidOut) throw std::runtime_error("cannot lay out " + path);
  const auto layout = std::make_shared<const taglayout::FileLayout>(std::move(*laidOut));
  QEventLoop loop;
  QObject::connect(&view, &viewer::PlayersView::Filled, &loop, &QEventLoop::quit);
  const Clock::time_point start = Clock::now();
  view.ShowFile(path, layout);
  loop.exec();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!view.Shown()) throw std::runtime_error("the view was not filled for " + path);
  return seconds;
}

bench::Figure Fill(viewer::PlayersView& view, const std::string& path) {
  FillSeconds(view, path);  // GStreamer's registry and Python's modules warm
  std::vector<double> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(FillSeconds(view, path));
  return bench::Summarise("Players view filled", runs);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString readers;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--readers") == 0) readers = QString::fromLocal8Bit(argv[i + 1]);
  if (readers.isEmpty()) {
    std::fputs("usage: players_window_bench --readers PATH\n", stderr);
    return 2;
  }
  try {
    const bench::BenchFolder folder;
    viewer::PlayersView view(readers);
    bool met = bench::PrintTarget("typical song", Fill(view, folder.Write("typical.mp3", bench::WithAudio(bench::TypicalSongImage()))),
                                  bench::Figure{"budget", 0.300, 0}, 1.0);
    met &= bench::PrintTarget("16 MiB picture",
                              Fill(view, folder.Write("large-picture.mp3", bench::WithAudio(bench::LargePictureImage()))),
                              bench::Figure{"budget", 1.0, 0}, 1.0);
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "players_window_bench: %s\n", error.what());
    return 2;
  }
}
