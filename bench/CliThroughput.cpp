// orvalis-tags --json over a corpus of typical files in one process, beside the I/O floor of
// reading the same files once and beside a small lister on a general tag library. The files
// are warm in the page cache, so each process's CPU time (user and system) is the time it
// takes; that is what is compared, as it leaves out other work on a busy machine.
//   cli_throughput --cli PATH --lister PATH [--files N] [--runs N]
//   cli_throughput --read-files FILE...   (the floor: reads each file whole, once)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "ExePath.h"
#include "Floors.h"
#include "TargetLine.h"

namespace {

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

// Runs the program with its output sent to outputPath and returns its CPU time; a child that
// fails makes the whole comparison void.
double TimeProcess(const std::vector<std::string>& command, const char* outputPath = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command[0] + " did not exit with status 0");
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The best of the runs, with the spread of all of them.
bench::Figure Summarise(const char* name, const std::vector<double>& runs) {
  const double mean = std::accumulate(runs.begin(), runs.end(), 0.0) / static_cast<double>(runs.size());
  double squares = 0;
  for (const double run : runs) squares += (run - mean) * (run - mean);
  const double deviation = runs.size() > 1 ? std::sqrt(squares / static_cast<double>(runs.size() - 1)) : 0;
  return {name, *std::min_element(runs.begin(), runs.end()), mean > 0 ? deviation / mean : 0};
}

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
  TimeProcess(floorCommand);
  TimeProcess(listerCommand);
  TimeProcess(cliCommand, listing.c_str());
  const std::size_t lines = CountLines(listing);
  if (lines != paths.size()) throw std::runtime_error("orvalis-tags --json printed " + std::to_string(lines) + " lines");

  std::vector<double> floorRuns, cliRuns, listerRuns, inProcessRuns;
  for (int run = 0; run < options.Runs; ++run) {
    // Interleaved, so a slow moment of the machine falls on all three alike.
    floorRuns.push_back(TimeProcess(floorCommand));
    cliRuns.push_back(TimeProcess(cliCommand));
    listerRuns.push_back(TimeProcess(listerCommand));
    const std::clock_t start = std::clock();
    for (const std::string& path : paths) bench::ReadWholeFile(path);
    inProcessRuns.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }

  std::printf("Corpus: %zu files, %.1f MB, 15 to 20 frames and a 30 to 100 KB picture each; warm page cache;\n",
              paths.size(), static_cast<double>(corpusBytes) / 1e6);
  std::printf("each figure is the best CPU time of %d runs of one process over all files, output to /dev/null.\n",
              options.Runs);
  const bench::Figure floor = Summarise("I/O floor", floorRuns);
  const bench::Figure cli = Summarise("orvalis-tags --json", cliRuns);
  const bench::Figure lister = Summarise("TagLib lister", listerRuns);
  std::printf("I/O floor inside this process, without starting one: %s\n",
              bench::FormatSeconds(Summarise("", inProcessRuns).Seconds).c_str());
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
