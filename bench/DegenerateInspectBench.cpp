// SPDX-License-Identifier: MIT
// orvalis-tags --inspect --json on files of 4, 16 and 100 MiB made of one thing repeated
// (empty values, empty tags, empty frames), beside --json on the same file: its peak memory
// beyond the file, which it maps and reads whole, and its time. Warm page cache; the best
// wall time of three runs, output to /dev/null.
//   degenerate_inspect_bench --cli PATH
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "DegenerateImages.h"
#include "ProcessTime.h"
#include "TargetLine.h"

namespace {

constexpr int kRuns = 3;
constexpr double kMemoryTargetMiB = 64;
constexpr double kTimeTarget = 5.0;

struct Measured {
  bench::Figure Time;
  long PeakKiB = 0;
};

Measured Measure(const char* name, const std::vector<std::string>& command) {
  std::vector<double> runs;
  long peak = 0;
  for (int run = 0; run < kRuns; ++run) {
    const bench::ProcessCost cost = bench::RunProcess(command);
    runs.push_back(cost.WallSeconds);
    peak = std::max(peak, cost.PeakKiB);
  }
  return {bench::Summarise(name, runs), peak};
}

int Run(const std::string& cli) {
  struct Shape {
    const char* Name;
    bench::Bytes (*Image)(std::size_t);
  };
  const Shape shapes[] = {{"values", bench::ManyEmptyValuesImage},
                          {"tags", bench::ManyEmptyTagsImage},
                          {"frames", bench::ManyEmptyFramesImage}};
  bool met = true;
  const bench::BenchFolder folder;
  for (const std::size_t mib : {4, 16, 100}) {
    for (const Shape& shape : shapes) {
      const std::string fixture = std::string(shape.Name) + "-" + std::to_string(mib);
      const bench::Bytes image = shape.Image(mib << 20);
      const std::string path = folder.Write(fixture + ".mp3", image);
      const Measured json = Measure("--json", {cli, "--json", path});
      const Measured inspect = Measure("--inspect --json", {cli, "--inspect", "--json", path});
      const double beyond = (static_cast<double>(inspect.PeakKiB) * 1024 - static_cast<double>(image.size())) / (1 << 20);
      const bool memoryMet = beyond <= kMemoryTargetMiB;
      std::printf("%s: --inspect --json peak %.1f MiB, %.1f MiB beyond the file (target <= %.0f MiB) %s; --json peak %.1f MiB\n",
                  fixture.c_str(), static_cast<double>(inspect.PeakKiB) / 1024, beyond, kMemoryTargetMiB,
                  memoryMet ? "OK" : "MISSED", static_cast<double>(json.PeakKiB) / 1024);
      met &= memoryMet;
      met &= bench::PrintTarget(fixture, inspect.Time, json.Time, kTimeTarget);
      std::fflush(stdout);
      std::remove(path.c_str());
    }
  }
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--cli") {
    std::fprintf(stderr, "usage: degenerate_inspect_bench --cli PATH\n");
    return 2;
  }
  try {
    return Run(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "degenerate_inspect_bench: %s\n", e.what());
    return 2;
  }
}
