// SPDX-License-Identifier: MIT
// The inspector's layout of a whole file beside ReadTags on the same file in the same run:
// a typical song (A), 100,000 small frames (B), one 16 MiB picture (C, shown only) and the
// same picture compressed in its frame (D), which the layout inflates: held to reading the
// file whole, the least that touches every byte of it.
// Both sides load the declared list afresh, as a load does; the layout maps the file and
// frees its nodes and mapping within each timing. Files are warm in the page cache and the
// thread's CPU time is compared, as for the reader's own figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "DeclaredIDList.h"
#include "DeclaredNames.h"
#include "FigureReporter.h"
#include "Floors.h"
#include "FileLayout.h"
#include "ReadTagsRounds.h"
#include "RepeatedRuns.h"
#include "TargetLine.h"

namespace {

std::size_t NodeCount(const taglayout::LayoutNode& node) {
  std::size_t count = 1;
  for (const taglayout::LayoutNode& child : node.Children) count += NodeCount(child);
  return count;
}

void Register(const std::string& name, const std::string& path, benchmark::TimeUnit unit) {
  benchmark::RegisterBenchmark((name + "/ReadTags").c_str(),
                               [path](benchmark::State& state) { bench::ReadTagsRounds(state, path); })
      ->Unit(unit);
  benchmark::RegisterBenchmark((name + "/Layout").c_str(), [path](benchmark::State& state) {
    for (auto _ : state) {
      const auto names = taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
      if (!names) {
        state.SkipWithError("no DeclaredIDList.txt beside the benchmark");
        break;
      }
      const auto layout = taglayout::LayOutFile(path, *names);
      benchmark::DoNotOptimize(layout->Layout.Root.Children.data());
    }
  })->Unit(unit);
}

void PrintFixture(const char* name, const std::string& path, const char* description) {
  const auto names = taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  const auto layout = names ? taglayout::LayOutFile(path, *names) : std::nullopt;
  if (!layout) return;
  std::printf("%s: %s, %zu bytes, %zu nodes, %zu findings\n", name, description, layout->Mapping.Bytes().size(),
              NodeCount(layout->Layout.Root), layout->Layout.Findings.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartRepeatedRuns(argc, argv)) return 2;

  const bench::BenchFolder folder;
  const std::string a = folder.Write("A-typical.mp3", bench::TypicalSongImage());
  const std::string b = folder.Write("B-many-frames.mp3", bench::ManyFramesImage());
  const std::string c = folder.Write("C-large-picture.mp3", bench::LargePictureImage());
  PrintFixture("A", a, "typical song");
  PrintFixture("B", b, "100,000 small frames");
  const std::string d = folder.Write("D-compressed-picture.mp3", bench::CompressedPictureImage());
  PrintFixture("C", c, "one 16 MiB APIC frame");
  PrintFixture("D", d, "one 16 MiB picture in a compressed APIC frame");
  std::printf("Files are warm in the page cache; each figure is the median CPU time of the repetitions.\n\n");
  std::fflush(stdout);
  Register("A", a, benchmark::kMicrosecond);
  Register("B", b, benchmark::kMillisecond);
  Register("C", c, benchmark::kMicrosecond);
  Register("D", d, benchmark::kMillisecond);
  // Reading the file whole: what laying out its inflated picture is held to.
  benchmark::RegisterBenchmark("D/Read", [d](benchmark::State& state) {
    for (auto _ : state) {
      const bench::FileBytes bytes = bench::ReadWholeFile(d);
      benchmark::DoNotOptimize(bytes.Bytes.get());
    }
  })->Unit(benchmark::kMillisecond);

  bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  bool met = true;
  met &= bench::PrintTarget("A", reporter.Get("A/Layout", "layout"), reporter.Get("A/ReadTags", "ReadTags"), 3.0);
  met &= bench::PrintTarget("B", reporter.Get("B/Layout", "layout"), reporter.Get("B/ReadTags", "ReadTags"), 2.0);
  bench::PrintRatio("C", reporter.Get("C/Layout", "layout"), reporter.Get("C/ReadTags", "ReadTags"));
  met &= bench::PrintTarget("D", reporter.Get("D/Layout", "layout"), reporter.Get("D/Read", "read whole"), 3.0);
  return met ? 0 : 1;
}
