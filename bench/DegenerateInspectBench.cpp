// SPDX-License-Identifier: MIT
// orvalis-tags --inspect --json on files of 4, 16 and 100 MiB made of one thing repeated
// (empty values, empty tags, empty frames), beside --json on the same file: its peak memory
// beyond the file, which it maps and reads whole, and its time. Warm page cache; the best
// wall time of three runs, output to /dev/null. --json reads little of the first two shapes
// (one frame's header, the first tag), where the layout must read every byte: so its time is
// also held to a process that reads the whole file once, the floor of any reading of it.
// Then the peak memory of --inspect --all --json, which folds nothing and writes each node
// as it is laid out, on the files of 16 and 100 MiB and on the 100,000-frame file: one run
// each, as it writes every node (gigabytes of JSON for the largest). Last, a compressed
// frame of a few KiB that inflates to 30 MiB of empty values, beside a process that reads
// it and inflates its data once.
//   degenerate_inspect_bench --cli PATH
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <exception>
#include <string>
#include <vector>

#include <zlib.h>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "DegenerateImages.h"
#include "ExePath.h"
#include "Floors.h"
#include "ProcessTime.h"
#include "TargetLine.h"

namespace {

constexpr int kRuns = 3;
constexpr double kMemoryTargetMiB = 64;
constexpr double kTimeTarget = 5.0;
constexpr std::size_t kInflatedValues = std::size_t{30} << 20;
constexpr double kInflatedTarget = 3.0;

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

// The peak of one run of --inspect --all --json beside its target, in MiB beyond the file.
bool MeasureAll(const std::string& cli, const std::string& fixture, const std::string& path) {
  const double fileSize = static_cast<double>(std::filesystem::file_size(path));
  const bench::ProcessCost cost = bench::RunProcess({cli, "--inspect", "--all", "--json", path});
  const double beyond = (static_cast<double>(cost.PeakKiB) * 1024 - fileSize) / (1 << 20);
  const bool met = beyond <= kMemoryTargetMiB;
  std::printf("%s: --inspect --all --json peak %.1f MiB, %.1f MiB beyond the file (target <= %.0f MiB) %s; %.2f s\n",
              fixture.c_str(), static_cast<double>(cost.PeakKiB) / 1024, beyond, kMemoryTargetMiB, met ? "OK" : "MISSED",
              cost.WallSeconds);
  std::fflush(stdout);
  return met;
}

int Run(const std::string& cli) {
  const char* const shapes[] = {"values", "tags", "frames"};
  bool met = true;
  const bench::BenchFolder folder;
  for (const std::size_t mib : {4, 16, 100}) {
    for (const char* shape : shapes) {
      const std::string fixture = std::string(shape) + "-" + std::to_string(mib);
      // Written by a child of its own: a child's peak counts the pages of the process it was
      // forked from, so this one never holds a file.
      const std::string path = folder.Path() + "/" + fixture + ".mp3";
      bench::RunProcess({tagread::ExecutablePath(), "--write", shape, std::to_string(mib), path});
      const double fileSize = static_cast<double>(std::filesystem::file_size(path));
      const Measured json = Measure("--json", {cli, "--json", path});
      const Measured inspect = Measure("--inspect --json", {cli, "--inspect", "--json", path});
      const Measured read = Measure("whole file read", {tagread::ExecutablePath(), "--read", path});
      const double beyond = (static_cast<double>(inspect.PeakKiB) * 1024 - fileSize) / (1 << 20);
      const bool memoryMet = beyond <= kMemoryTargetMiB;
      std::printf("%s: --inspect --json peak %.1f MiB, %.1f MiB beyond the file (target <= %.0f MiB) %s; --json peak %.1f MiB\n",
                  fixture.c_str(), static_cast<double>(inspect.PeakKiB) / 1024, beyond, kMemoryTargetMiB,
                  memoryMet ? "OK" : "MISSED", static_cast<double>(json.PeakKiB) / 1024);
      met &= memoryMet;
      met &= bench::PrintTarget(fixture, inspect.Time, json.Time, kTimeTarget);
      met &= bench::PrintTarget(fixture, inspect.Time, read.Time, kTimeTarget);
      std::fflush(stdout);
      if (mib >= 16) met &= MeasureAll(cli, fixture, path);
      std::remove(path.c_str());
    }
  }
  const std::string many = folder.Path() + "/many-frames.mp3";
  bench::RunProcess({tagread::ExecutablePath(), "--write", "many-frames", "0", many});
  met &= MeasureAll(cli, "100,000 frames", many);
  std::remove(many.c_str());

  const std::string path = folder.Path() + "/inflated-values.mp3";
  bench::RunProcess({tagread::ExecutablePath(), "--write", "inflated", "0", path});
  const Measured inspect = Measure("--inspect --json", {cli, "--inspect", "--json", path});
  const Measured inflate = Measure("read and inflate", {tagread::ExecutablePath(), "--inflate", path});
  std::printf("inflated-values: %zu bytes inflating to %zu MiB of empty values; --inspect --json peak %.1f MiB\n",
              static_cast<std::size_t>(std::filesystem::file_size(path)), kInflatedValues >> 20,
              static_cast<double>(inspect.PeakKiB) / 1024);
  met &= bench::PrintTarget("inflated-values", inspect.Time, inflate.Time, kInflatedTarget);
  std::remove(path.c_str());
  return met ? 0 : 1;
}

}  // namespace

// The child that writes one file: --write SHAPE MIB PATH.
int WriteImage(const std::string& shape, std::size_t mib, const std::string& path) {
  const bench::Bytes image = shape == "values"        ? bench::ManyEmptyValuesImage(mib << 20)
                             : shape == "tags"        ? bench::ManyEmptyTagsImage(mib << 20)
                             : shape == "many-frames" ? bench::ManyFramesImage()
                             : shape == "inflated"    ? bench::InflatedValuesImage(kInflatedValues)
                                                      : bench::ManyEmptyFramesImage(mib << 20);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return out.good() ? 0 : 2;
}

// The child that reads one file whole, once: --read PATH.
int ReadImage(const std::string& path) { return bench::ReadWholeFile(path).Size > 0 ? 0 : 2; }

// The child that reads the compressed frame's file and inflates its data once: --inflate PATH.
int InflateImage(const std::string& path) {
  const bench::FileBytes file = bench::ReadWholeFile(path);
  if (file.Size <= bench::kInflatedValuesStream) return 2;
  std::vector<std::uint8_t> data(kInflatedValues);
  uLongf length = static_cast<uLongf>(data.size());
  const int status = uncompress(data.data(), &length, file.Bytes.get() + bench::kInflatedValuesStream,
                                static_cast<uLong>(file.Size - bench::kInflatedValuesStream));
  return status == Z_OK && length == kInflatedValues ? 0 : 2;
}

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--write") return WriteImage(argv[2], std::stoul(argv[3]), argv[4]);
  if (argc == 3 && std::string(argv[1]) == "--read") return ReadImage(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--inflate") return InflateImage(argv[2]);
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
