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
#include "DeclaredIDList.h"
#include "DeclaredNames.h"
#include "FigureReporter.h"
#include "FileLayout.h"
#include "FileMapping.h"
#include "Floors.h"
#include "LameCrc.h"
#include "RepeatedRuns.h"
#include "TargetLine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kFrames = 137812;  // 60 minutes of 1152 samples at 44100 Hz
constexpr std::size_t kInfoFrame = 1044;
constexpr int kCopies = 7;       // 1 GB

void Put32(Bytes& b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// MPEG-1 Layer III frames at 320 kbit/s with padding where the rate needs it, their data
// random, their reservoir unused; an Info frame with a LAME tag in front.
Bytes HourAt320() {
  Bytes file(kInfoFrame, 0);
  std::mt19937 random(320);
  long long owed = 0;  // padding as an encoder spreads it: 1044.897... bytes a frame
  for (int i = 0; i < kFrames; ++i) {
    owed += 144 * 320000 % 44100;
    const bool pad = owed >= 44100;
    if (pad) owed -= 44100;
    const std::size_t at = file.size();
    file.resize(at + kInfoFrame + (pad ? 1 : 0));
    file[at] = 0xFF;
    file[at + 1] = 0xFB;
    file[at + 2] = static_cast<std::uint8_t>(0xE0 | (pad ? 2 : 0));
    file[at + 3] = 0x44;
    for (std::size_t j = at + 36; j < file.size(); ++j) file[j] = static_cast<std::uint8_t>(random());
  }
  file[0] = 0xFF, file[1] = 0xFB, file[2] = 0xE0, file[3] = 0x44;
  std::copy_n("Info", 4, file.begin() + 36);
  Put32(file, 40, 0x0F);
  Put32(file, 44, kFrames);
  Put32(file, 48, static_cast<std::uint32_t>(file.size()));
  std::copy_n("LAME3.100", 9, file.begin() + 156);
  file[165] = 0x01;
  file[177] = 0x24, file[178] = 0x00, file[179] = 0x00;  // delay 576, padding 0
  Put32(file, 184, static_cast<std::uint32_t>(file.size()));
  const std::uint16_t music = mpegaudio::LameCrc(std::span(file).subspan(kInfoFrame));
  file[188] = static_cast<std::uint8_t>(music >> 8), file[189] = static_cast<std::uint8_t>(music);
  const std::uint16_t tag = mpegaudio::LameCrc(std::span(file).first(190));
  file[190] = static_cast<std::uint8_t>(tag >> 8), file[191] = static_cast<std::uint8_t>(tag);
  return file;
}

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
  const Bytes hour = HourAt320();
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
