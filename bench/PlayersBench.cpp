// SPDX-License-Identifier: MIT
// The players' view, each figure beside its budget or its floor, on warm files:
//   players_bench --cli PATH --lister PATH [--files N] [--jobs N]
//     a typical song and a 16 MiB picture frame through orvalis-tags --players --json (the
//     helper's four readers, the layout and the matching, as the window's view runs them)
//     beside their budgets of 300 ms and 1 s; then the corpus with -j beside ffprobe,
//     gst-discoverer-1.0, a TagLib lister and mutagen-inspect run one after another.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "ProcessTime.h"
#include "TargetLine.h"

namespace {

using bench::Figure;

constexpr int kRuns = 5;

// The clock time of the best of the runs of a command, with their spread.
Figure WallTime(const char* name, const std::vector<std::string>& command, int runs = kRuns) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) seconds.push_back(bench::RunProcess(command).WallSeconds);
  return bench::Summarise(name, seconds);
}

Figure Budget(const char* name, double seconds) { return Figure{name, seconds, 0}; }

}  // namespace

int main(int argc, char** argv) {
  std::string cli, lister;
  std::size_t files = 1000, jobs = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--cli") == 0) cli = argv[i + 1];
    if (std::strcmp(argv[i], "--lister") == 0) lister = argv[i + 1];
    if (std::strcmp(argv[i], "--files") == 0) files = std::stoul(argv[i + 1]);
    if (std::strcmp(argv[i], "--jobs") == 0) jobs = std::stoul(argv[i + 1]);
  }
  if (cli.empty() || lister.empty()) {
    std::fputs("usage: players_bench --cli PATH --lister PATH [--files N] [--jobs N]\n", stderr);
    return 2;
  }
  try {
    const bench::BenchFolder folder;
    bool met = true;
    const std::string song = folder.Write("typical.mp3", bench::WithAudio(bench::TypicalSongImage()));
    const std::string picture = folder.Write("large-picture.mp3", bench::WithAudio(bench::LargePictureImage()));
    // The first run starts GStreamer's registry and Python's modules cold; it is not counted.
    bench::RunProcess({cli, "--players", "--json", song});
    met &= bench::PrintTarget("typical song", WallTime("--players", {cli, "--players", "--json", song}),
                              Budget("budget", 0.300), 1.0);
    met &= bench::PrintTarget("16 MiB picture", WallTime("--players", {cli, "--players", "--json", picture}),
                              Budget("budget", 1.0), 1.0);

    std::vector<std::string> paths;
    for (std::size_t i = 0; i < files; ++i)
      paths.push_back(folder.Write("song-" + std::to_string(i) + ".mp3", bench::WithAudio(bench::CorpusSongImage(i))));
    std::vector<std::string> players = {cli, "--players", "--json", "-j", std::to_string(jobs)};
    players.insert(players.end(), paths.begin(), paths.end());
    const Figure ours = WallTime("--players -j", players, 1);

    // The four tools one after another, as a user would run them; ffprobe takes one file a run.
    double tools = 0;
    for (const std::string& path : paths)
      tools += bench::RunProcess({"/usr/bin/ffprobe", "-v", "quiet", "-show_format", "-show_streams", path}).WallSeconds;
    std::vector<std::string> discoverer = {"/usr/bin/gst-discoverer-1.0", "-v"};
    discoverer.insert(discoverer.end(), paths.begin(), paths.end());
    tools += bench::RunProcess(discoverer).WallSeconds;
    std::vector<std::string> taglib = {lister};
    taglib.insert(taglib.end(), paths.begin(), paths.end());
    tools += bench::RunProcess(taglib).WallSeconds;
    std::vector<std::string> mutagen = {"/usr/bin/mutagen-inspect"};
    mutagen.insert(mutagen.end(), paths.begin(), paths.end());
    tools += bench::RunProcess(mutagen).WallSeconds;
    met &= bench::PrintTarget(std::to_string(files) + " files", ours, Figure{"the four tools in turn", tools, 0}, 1.5);
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "players_bench: %s\n", error.what());
    return 2;
  }
}
