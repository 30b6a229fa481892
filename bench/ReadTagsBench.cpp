// SPDX-License-Identifier: MIT
// ReadTags on three generated files beside the two floors measured in the same run.
// Every file is written, then read once, before timing: all figures are for a warm page cache,
// so nothing waits for a disk and the thread's CPU time (user and system) is the time a load
// takes. CPU time is what is compared: it leaves out the moments when other work on a busy
// machine has the processor. Each timing ends with the results freed, as the next load frees
// the last one's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "FigureReporter.h"
#include "Floors.h"
#include "ReadStatus.h"
#include "ReadTagsRounds.h"
#include "RepeatedRuns.h"
#include "TagReader.h"
#include "TargetLine.h"

namespace {

struct Fixture {
  const char* Name;
  std::string Path;
  benchmark::TimeUnit Unit;
};

void RegisterFixture(const Fixture& fixture) {
  const std::string name = fixture.Name;
  benchmark::RegisterBenchmark((name + "/IoFloor").c_str(), [path = fixture.Path](benchmark::State& state) {
    for (auto _ : state) {
      const bench::FileBytes bytes = bench::ReadWholeFile(path);
      benchmark::DoNotOptimize(bytes.Bytes.get());
    }
  })->Unit(fixture.Unit);
  for (const auto& [floorName, texts] : {std::pair{"/RecordFloor", bench::FloorTexts::ShownLengths},
                                         std::pair{"/ShortTextFloor", bench::FloorTexts::Short}}) {
    benchmark::RegisterBenchmark((name + floorName).c_str(), [path = fixture.Path, texts = texts](benchmark::State& state) {
      for (auto _ : state) {
        const tagread::RecordList records = bench::BuildFloorRecords(path, texts);
        benchmark::DoNotOptimize(records.data());
      }
    })->Unit(fixture.Unit);
  }
  benchmark::RegisterBenchmark((name + "/ReadTags").c_str(),
                               [path = fixture.Path](benchmark::State& state) { bench::ReadTagsRounds(state, path); })
      ->Unit(fixture.Unit);
}

// The same count from both sides shows that the floor holds what ReadTags lists.
void PrintFixture(const Fixture& fixture, const char* description) {
  tagread::TagReader reader;
  tagread::RecordList records;
  const int status = reader.ReadTags(fixture.Path, records);
  const bench::FileBytes bytes = bench::ReadWholeFile(fixture.Path);
  std::printf("%s: %s, %zu bytes, ReadTags status %d, %zu records (floor %zu)\n", fixture.Name, description,
              bytes.Size, status, records.size(), bench::BuildFloorRecords(fixture.Path, bench::FloorTexts::Short).size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartRepeatedRuns(argc, argv)) return 2;

  const bench::BenchFolder folder;
  const Fixture a{"A", folder.Write("A-typical.mp3", bench::TypicalSongImage()), benchmark::kMicrosecond};
  const Fixture b{"B", folder.Write("B-many-frames.mp3", bench::ManyFramesImage()), benchmark::kMillisecond};
  const Fixture c{"C", folder.Write("C-large-picture.mp3", bench::LargePictureImage()), benchmark::kMillisecond};
  PrintFixture(a, "typical song (15 text frames, COMM, USLT, 100 KB APIC)");
  PrintFixture(b, "100,000 small frames");
  PrintFixture(c, "one 16 MiB APIC frame");
  std::printf("Files are warm in the page cache; each figure is the median CPU time of the repetitions.\n\n");
  std::fflush(stdout);
  for (const Fixture* fixture : {&a, &b, &c}) RegisterFixture(*fixture);

  bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  bool met = true;
  met &= bench::PrintTarget("A", reporter.Get("A/ReadTags", "ReadTags"), reporter.Get("A/RecordFloor", "record floor"), 2.0);
  met &= bench::PrintTarget("B", reporter.Get("B/ReadTags", "ReadTags"), reporter.Get("B/RecordFloor", "record floor"), 2.0);
  met &= bench::PrintTarget("C", reporter.Get("C/ReadTags", "ReadTags"), reporter.Get("C/IoFloor", "I/O floor"), 1.5);
  // The same loads beside records whose texts all fit in a string's own storage: a bound no
  // record that holds the listed names can reach, shown for comparison only.
  bench::PrintRatio("A", reporter.Get("A/ReadTags", "ReadTags"), reporter.Get("A/ShortTextFloor", "short-text floor"));
  bench::PrintRatio("B", reporter.Get("B/ReadTags", "ReadTags"), reporter.Get("B/ShortTextFloor", "short-text floor"));
  return met ? 0 : 1;
}
