// orvalis-tags --json over a corpus of typical files in one process, beside the I/O floor of
// reading the same files once and beside a small lister on a general tag library. The files
// are warm in the page cache, so each process's CPU time (user and system) is the time it
// takes; that is what is compared, as it leaves out other work on a busy machine.
//   cli_throughput --cli PATH --lister PATH [--files N] [--runs N]
//   cli_throughput --read-files FILE...   (the floor: reads each file whole, once)
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "ExePath.h"
#include "Floors.h"
#include "ProcessTime.h"
#include "TargetLine.h"

namespace {

std::size_t CountLines(const std::string& path) {
  const bench::FileBytes bytes = bench::ReadWholeFile(path);
  return static_cast<std::size_t>(std::count(bytes.Bytes.get(), bytes.Bytes.get() + bytes.Size, std::uint8_t{'\n'}));
}

int ReadFiles(int count, char** paths) {
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) total += bench::ReadWholeFile(paths[i]).Size;
  return total > 0 ? 0 : 1;
}

struct Options {
  std::string Cli, Lister;
  std::size_t Files = 1000;
  int Runs = 5;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--cli")
      options.Cli = value;
    else if (name == "--lister")
      options.Lister = value;
    else if (name == "--files")
      options.Files = std::stoul(value);
    else if (name == "--runs")
      options.Runs = std::stoi(value);
    else
      throw std::invalid_argument("unknown option " + name);
  }
  if (options.Cli.empty() || options.Lister.empty() || options.Files == 0 || options.Runs < 1)
    throw std::invalid_argument("usage: cli_throughput --cli PATH --lister PATH [--files N] [--runs N]");
  return options;
}

int Compare(const Options& options) {
  const bench::BenchFolder folder;
  std::vector<std::string> paths;
  std::size_t corpusBytes = 0;
  for (std::size_t i = 0; i < options.Files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "song-%04zu.mp3", i);
    const bench::Bytes image = bench::CorpusSongImage(i);
    corpusBytes += image.size();
    paths.push_back(folder.Write(name, image));
  }

  std::vector<std::string> floorCommand{tagread::ExecutablePath(), "--read-files"};
  std::vector<std::string> cliCommand{options.Cli, "--json"};
  std::vector<std::string> listerCommand{options.Lister};
  for (const std::string& path : paths) {
    floorCommand.push_back(path);
    cliCommand.push_back(path);
    listerCommand.push_back(path);
  }

  // One untimed run of each: the programs are paged in, and the listing is checked.
  const std::string listing = folder.Path() + "/listing.jsonl";
  bench::TimeProcess(floorCommand);
  bench::TimeProcess(listerCommand);
  bench::TimeProcess(cliCommand, listing.c_str());
  const std::size_t lines = CountLines(listing);
  if (lines != paths.size()) throw std::runtime_error("orvalis-tags --json printed " + std::to_string(lines) + " lines");

  std::vector<double> floorRuns, cliRuns, listerRuns, inProcessRuns;
  for (int run = 0; run < options.Runs; ++run) {
    // Interleaved, so a slow moment of the machine falls on all three alike.
    floorRuns.push_back(bench::TimeProcess(floorCommand));
    cliRuns.push_back(bench::TimeProcess(cliCommand));
    listerRuns.push_back(bench::TimeProcess(listerCommand));
    const std::clock_t start = std::clock();
    for (const std::string& path : paths) bench::ReadWholeFile(path);
    inProcessRuns.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }

  std::printf("Corpus: %zu files, %.1f MB, 15 to 20 frames and a 30 to 100 KB picture each; warm page cache;\n",
              paths.size(), static_cast<double>(corpusBytes) / 1e6);
  std::printf("each figure is the best CPU time of %d runs of one process over all files, output to /dev/null.\n",
              options.Runs);
  const bench::Figure floor = bench::Summarise("I/O floor", floorRuns);
  const bench::Figure cli = bench::Summarise("orvalis-tags --json", cliRuns);
  const bench::Figure lister = bench::Summarise("TagLib lister", listerRuns);
  std::printf("I/O floor inside this process, without starting one: %s\n",
              bench::FormatSeconds(bench::Summarise("", inProcessRuns).Seconds).c_str());
  // The bar is the general tag library's: listing what the frames hold costs it several
  // times the I/O floor, so that ratio is shown beside ours rather than held to a bound.
  bench::PrintRatio("CLI", cli, floor);
  std::printf("CLI: TagLib lister / I/O floor %.2f\n", lister.Seconds / floor.Seconds);
  const bool met = bench::PrintTarget("CLI", cli, lister, 1.0);
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::strcmp(argv[1], "--read-files") == 0) return ReadFiles(argc - 2, argv + 2);
    return Compare(ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cli_throughput: %s\n", e.what());
    return 2;
  }
}
