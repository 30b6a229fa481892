// SPDX-License-Identifier: MIT
// The walk over every MPEG frame beside reading the file's bytes once, in the same run: a
// 60-minute 320 kbit/s file (144 MB) with an Info frame and a LAME tag whose music CRC
// covers the whole audio, and 1 GB of seven of them end to end. The walk maps the file and
// keeps no frame; its heap use is printed beside the file's length, to show it stays the
// same. The whole layout of the one-hour file (the inspector's and --inspect's) is shown
// beside the same floor. Files are warm in the page cache; the thread's CPU time is compared.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AudioWalk.h"
#include "BenchFolder.h"
#include "BenchImages.h"
#include "DeclaredIDList.h"
#include "DeclaredNames.h"
#include "FigureReporter.h"
#include "FileLayout.h"
#include "FileMapping.h"
#include "Floors.h"
#include "RepeatedRuns.h"
#include "TargetLine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kCopies = 7;  // 1 GB

std::string WriteCopies(const bench::BenchFolder& folder, const std::string& name, const Bytes& bytes, int copies) {
  const std::string path = folder.Path() + "/" + name;
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < copies; ++i) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  benchmark::DoNotOptimize(bench::ReadWholeFile(path).Size);  // warm
  return path;
}

struct WalkFigures {
  mpegaudio::AudioSummary Summary;
  std::size_t HeapGrowth = 0;  // bytes the heap held more at the walk's end than before it
};

WalkFigures WalkFile(const std::string& path) {
  const std::optional<taglayout::FileMapping> mapping = taglayout::FileMapping::Open(path);
  if (!mapping) throw std::runtime_error("cannot map " + path);
  mpegaudio::AudioVisitor visitor;
  const std::size_t before = mallinfo2().uordblks;
  WalkFigures figures;
  figures.Summary = mpegaudio::WalkAudio(mapping->Bytes(), 0, mapping->Bytes().size(), visitor);
  const std::size_t after = mallinfo2().uordblks;
  figures.HeapGrowth = after > before ? after - before : 0;
  return figures;
}

void Register(const std::string& name, const std::string& path) {
  benchmark::RegisterBenchmark((name + "/ReadOnce").c_str(), [path](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bench::ReadWholeFile(path).Size);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((name + "/Walk").c_str(), [path](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WalkFile(path).Summary.Frames);
  })->Unit(benchmark::kMillisecond);
}

void RegisterLayout(const std::string& name, const std::string& path) {
  benchmark::RegisterBenchmark((name + "/Layout").c_str(), [path](benchmark::State& state) {
    const auto names = taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
    if (!names) {
      state.SkipWithError("no DeclaredIDList.txt beside the benchmark");
      return;
    }
    for (auto _ : state) {
      const auto layout = taglayout::LayOutFile(path, *names);
      benchmark::DoNotOptimize(layout->Layout.Root.Children.data());
    }
  })->Unit(benchmark::kMillisecond);
}

void PrintFixture(const char* name, const std::string& path) {
  const WalkFigures figures = WalkFile(path);
  std::size_t issues = 0;
  for (const std::uint64_t count : figures.Summary.IssueCounts) issues += count;
  std::printf("%s: %llu frames, %.1f s, %zu issues, heap %zu bytes more after the walk than before\n", name,
              static_cast<unsigned long long>(figures.Summary.Frames), figures.Summary.Seconds, issues, figures.HeapGrowth);
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartRepeatedRuns(argc, argv)) return 2;
  const bench::BenchFolder folder;
  const Bytes hour = bench::HourOfAudioImage();
  const std::string one = WriteCopies(folder, "hour-320.mp3", hour, 1);
  const std::string seven = WriteCopies(folder, "seven-hours.mp3", hour, kCopies);
  std::printf("hour: %zu bytes; seven: %zu bytes\n", hour.size(), hour.size() * kCopies);
  PrintFixture("hour", one);
  PrintFixture("seven", seven);
  std::printf("Files are warm in the page cache; each figure is the median CPU time of the repetitions.\n\n");
  std::fflush(stdout);
  Register("hour", one);
  RegisterLayout("hour", one);
  Register("seven", seven);

  bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  bool met = true;
  met &= bench::PrintTarget("hour", reporter.Get("hour/Walk", "walk"), reporter.Get("hour/ReadOnce", "I/O floor"), 2.0);
  met &= bench::PrintTarget("seven", reporter.Get("seven/Walk", "walk"), reporter.Get("seven/ReadOnce", "I/O floor"), 2.0);
  bench::PrintRatio("hour", reporter.Get("hour/Layout", "layout"), reporter.Get("hour/ReadOnce", "I/O floor"));
  return met ? 0 : 1;
}
