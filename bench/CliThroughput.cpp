// SPDX-License-Identifier: MIT
// orvalis-tags over many files, each figure beside its floor:
//   cli_throughput --cli PATH --lister PATH [--files N] [--runs N]
//     warm, the corpus of typical files, one job: --json beside the floor that reads only the
//     shown bytes and beside a small lister on a general tag library; the table and --data
//     beside --json and the lister. CPU time (user and system) of whole processes.
//   cli_throughput --library --cli PATH [--files N] [--cold-files N] [--jobs N]
//     a library of copies of the corpus, each with a byte changed: warm, all jobs against one
//     over its first 10,000 files and over the whole, each run into a fresh file (time on the
//     clock, the outputs compared byte for byte, the load average shown); cold, the first
//     files evicted from the page cache before each run, against cat.
//   cli_throughput --memory --cli PATH [--lister PATH]
//     the peak memory of --json over the 100,000-frame file against what its records hold and
//     over ten million empty frames against a bound, and of --inspect --json beside the
//     lister's; each a fresh process under GNU time.
//   cli_throughput --read-files FILE...   (the I/O floor: reads each file whole, once)
//   cli_throughput --read-shown FILE...   (the shown-bytes floor)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "DegenerateImages.h"
#include "ExePath.h"
#include "Floors.h"
#include "Id3Image.h"
#include "PageCache.h"
#include "ProcessTime.h"
#include "TagReader.h"
#include "TargetLine.h"

namespace {

using bench::Figure;
using bench::ProcessCost;
using bench::RunProcess;
using bench::Summarise;

std::size_t CountLines(const std::string& path) {
  const bench::FileBytes bytes = bench::ReadWholeFile(path);
  return static_cast<std::size_t>(std::count(bytes.Bytes.get(), bytes.Bytes.get() + bytes.Size, std::uint8_t{'\n'}));
}

bool SameBytes(const std::string& a, const std::string& b) {
  const bench::FileBytes first = bench::ReadWholeFile(a), second = bench::ReadWholeFile(b);
  return first.Size == second.Size && std::equal(first.Bytes.get(), first.Bytes.get() + first.Size, second.Bytes.get());
}

int ReadFiles(int count, char** paths, const std::function<std::size_t(const std::string&)>& read) {
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) total += read(paths[i]);
  return total > 0 ? 0 : 1;
}

std::vector<std::string> With(std::vector<std::string> command, const std::vector<std::string>& paths) {
  command.insert(command.end(), paths.begin(), paths.end());
  return command;
}

struct Options {
  std::string Cli, Lister;
  std::size_t Files = 0;  // 0: the section's own
  std::size_t ColdFiles = 10000;
  std::size_t Jobs = 15;
  int Runs = 5;
};

Options ParseOptions(int first, int argc, char** argv) {
  Options options;
  for (int i = first; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--cli")
      options.Cli = value;
    else if (name == "--lister")
      options.Lister = value;
    else if (name == "--files")
      options.Files = std::stoul(value);
    else if (name == "--cold-files")
      options.ColdFiles = std::stoul(value);
    else if (name == "--jobs")
      options.Jobs = std::stoul(value);
    else if (name == "--runs")
      options.Runs = std::stoi(value);
    else
      throw std::invalid_argument("unknown option " + name);
  }
  if (options.Cli.empty() || options.Runs < 1) throw std::invalid_argument("see the usage at the top of CliThroughput.cpp");
  return options;
}

// Warm, the corpus, one job: CPU time of whole processes, best of the runs.
int CompareWarm(const Options& options) {
  if (options.Lister.empty()) throw std::invalid_argument("--lister is needed");
  const std::size_t fileCount = options.Files != 0 ? options.Files : 1000;
  const bench::BenchFolder folder;
  std::vector<std::string> paths;
  std::size_t corpusBytes = 0;
  for (std::size_t i = 0; i < fileCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "song-%04zu.mp3", i);
    const bench::Bytes image = bench::CorpusSongImage(i);
    corpusBytes += image.size();
    paths.push_back(folder.Write(name, image));
  }
  std::size_t shownBytes = 0;
  for (const std::string& path : paths) shownBytes += bench::ReadShownBytes(path);

  struct Program {
    const char* Name;
    std::vector<std::string> Command;
    std::vector<double> Runs;
  };
  std::vector<Program> programs = {
      {"I/O floor", With({tagread::ExecutablePath(), "--read-files"}, paths), {}},
      {"shown-bytes floor", With({tagread::ExecutablePath(), "--read-shown"}, paths), {}},
      {"orvalis-tags --json -j 1", With({options.Cli, "--json", "-j", "1"}, paths), {}},
      {"orvalis-tags (table) -j 1", With({options.Cli, "-j", "1"}, paths), {}},
      {"orvalis-tags --json --data -j 1", With({options.Cli, "--json", "--data", "-j", "1"}, paths), {}},
      {"TagLib lister", With({options.Lister}, paths), {}},
      {"orvalis-tags --inspect", With({options.Cli, "--inspect"}, paths), {}},
      {"orvalis-tags --inspect --charset auto", With({options.Cli, "--inspect", "--charset", "auto"}, paths), {}},
  };
  // One untimed run of each: the programs are paged in, and the listing is checked.
  const std::string listing = folder.Path() + "/listing.jsonl";
  for (Program& program : programs) RunProcess(program.Command);
  RunProcess(programs[2].Command, listing);
  const std::size_t lines = CountLines(listing);
  if (lines != paths.size()) throw std::runtime_error("orvalis-tags --json printed " + std::to_string(lines) + " lines");
  // Interleaved, so a slow moment of the machine falls on all alike.
  for (int run = 0; run < options.Runs; ++run)
    for (Program& program : programs) program.Runs.push_back(RunProcess(program.Command).CpuSeconds);

  std::printf("Corpus: %zu files, %.1f MB, 15 to 20 frames and a 30 to 100 KB picture each; warm page cache;\n",
              paths.size(), static_cast<double>(corpusBytes) / 1e6);
  std::printf("the rows show %.1f KB a file. Each figure is the best CPU time of %d runs of one process over all\n",
              static_cast<double>(shownBytes) / 1e3 / static_cast<double>(paths.size()), options.Runs);
  std::printf("files, output to /dev/null.\n");
  std::vector<Figure> figures;
  for (const Program& program : programs) figures.push_back(Summarise(program.Name, program.Runs));
  const Figure &ioFloor = figures[0], &shownFloor = figures[1], &json = figures[2], &table = figures[3],
               &data = figures[4], &lister = figures[5], &inspect = figures[6], &inspectAuto = figures[7];
  bench::PrintRatio("CLI", json, ioFloor);
  std::printf("CLI: TagLib lister / I/O floor %.2f\n", lister.Seconds / ioFloor.Seconds);
  bool met = bench::PrintTarget("CLI", json, shownFloor, 1.4);
  met &= bench::PrintTarget("CLI", json, lister, 0.18);
  met &= bench::PrintTarget("CLI", table, json, 1.2);
  met &= bench::PrintTarget("CLI", data, lister, 1.0);
  // A guess of the page reads the bytes the layout reads, not the file again.
  met &= bench::PrintTarget("CLI", inspectAuto, inspect, 1.2);
  return met ? 0 : 1;
}

// The library: copies of the corpus in folders of 1,000, each copy with one byte of its
// audio changed, so that no two files are alike.
std::vector<std::string> WriteLibrary(const std::string& root, std::size_t fileCount) {
  constexpr std::size_t kCorpusFiles = 1000;
  std::vector<bench::Bytes> corpus;
  for (std::size_t i = 0; i < std::min(fileCount, kCorpusFiles); ++i) corpus.push_back(bench::CorpusSongImage(i));
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < fileCount; ++i) {
    if (i % kCorpusFiles == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "/folder-%03zu", i / kCorpusFiles);
      folders.push_back(root + name);
      std::filesystem::create_directory(folders.back());
    }
    bench::Bytes& image = corpus[i % kCorpusFiles];
    image[image.size() - 129] = static_cast<std::uint8_t>(i / kCorpusFiles);  // the last byte of the audio
    char name[32];
    std::snprintf(name, sizeof name, "/song-%04zu.mp3", i % kCorpusFiles);
    bench::WriteFileBytes(folders.back() + name, image);
  }
  return folders;
}

std::vector<std::string> FilesUnder(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders)
    for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Evicts the files and shows that the page cache holds none of their pages.
void MakeCold(const std::vector<std::string>& paths) {
  bench::EvictFromPageCache(paths);
  const bench::Residency residency = bench::PageCacheResidency(paths);
  std::printf("  evicted: %zu of %zu pages still in the page cache (mincore)\n", residency.Resident, residency.Pages);
}

double LoadAverage() {
  double load = 0;
  return getloadavg(&load, 1) == 1 ? load : -1;
}

// Writes the text into a fresh file from one thread in writes of 1 MiB: what of a listing
// into a file the file system does one write at a time, whatever the threads. Each run
// begins with the file removed, as a listing's run does.
Figure FileWriteSeconds(const std::string& text, const std::string& path, std::size_t runs) {
  std::vector<double> seconds;
  for (std::size_t run = 0; run < runs; ++run) {
    std::filesystem::remove(path);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    constexpr std::size_t kPiece = 1 << 20;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < text.size(); at += kPiece)
      if (write(fd, text.data() + at, std::min(kPiece, text.size() - at)) < 0) throw std::runtime_error("write failed");
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    close(fd);
  }
  std::filesystem::remove(path);
  return Summarise("one thread writing", seconds);
}

// A run into a fresh file: removing the last run's output frees its page cache, which a
// run into the same file would pay for as it truncates it.
double FreshFileRunSeconds(const std::vector<std::string>& command, const std::string& path) {
  std::filesystem::remove(path);
  return RunProcess(command, path).WallSeconds;
}

// N separate processes of -j 1, each over an Nth of the files into a file of its own, all at
// once: with no writer, file or process shared, what this machine gives N threads at most.
struct SeparateProcesses {
  std::vector<std::vector<std::string>> Commands;
  std::vector<std::string> Outputs;

  SeparateProcesses(const Options& options, const std::vector<std::string>& folders, const std::string& scratch) {
    std::vector<std::string> files;
    for (const std::string& folder : folders)
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const std::size_t parts = options.Jobs;
    for (std::size_t part = 0; part < parts; ++part) {
      std::string list;
      for (std::size_t i = files.size() * part / parts; i < files.size() * (part + 1) / parts; ++i) list += files[i] + '\n';
      const std::string listPath = scratch + "/part-" + std::to_string(part) + ".list";
      bench::WriteFileBytes(listPath, bench::Bytes(list.begin(), list.end()));
      Commands.push_back({options.Cli, "--json", "-j", "1", "--files-from", listPath});
      Outputs.push_back(scratch + "/part-" + std::to_string(part) + ".jsonl");
    }
  }
  ~SeparateProcesses() {
    for (std::size_t part = 0; part < Commands.size(); ++part) {
      std::filesystem::remove(Commands[part].back());
      std::filesystem::remove(Outputs[part]);
    }
  }

  double RunSeconds() const {
    for (const std::string& output : Outputs) std::filesystem::remove(output);
    return bench::RunTogetherSeconds(Commands, Outputs);
  }
};

// -j N against -j 1 over the folders, into a file: the runs taken in turn, the last output
// of each compared byte for byte, the load of the machine shown beside.
bool CompareJobs(const Options& options, const std::vector<std::string>& folders, std::size_t fileCount,
                 const std::string& scratch) {
  const std::string jobs = std::to_string(options.Jobs);
  const std::string one = scratch + "/one.jsonl", many = scratch + "/many.jsonl";
  std::vector<std::string> oneCommand = {options.Cli, "--json", "-r", "-j", "1"}, manyCommand = {options.Cli, "--json", "-r", "-j", jobs};
  oneCommand.insert(oneCommand.end(), folders.begin(), folders.end());
  manyCommand.insert(manyCommand.end(), folders.begin(), folders.end());
  // An untimed run of each first, so that every timed run finds the pages of an output as
  // large as its own just freed: this machine's memory that stayed free a while is handed
  // back to the host, and pages taken from it cost a fault at the host the first time.
  const SeparateProcesses separate(options, folders, scratch);
  FreshFileRunSeconds(oneCommand, one);
  FreshFileRunSeconds(manyCommand, many);
  separate.RunSeconds();
  const double loadBefore = LoadAverage();
  std::vector<double> oneRuns, manyRuns, separateRuns;
  for (int run = 0; run < std::min(options.Runs, 3); ++run) {
    oneRuns.push_back(FreshFileRunSeconds(oneCommand, one));
    manyRuns.push_back(FreshFileRunSeconds(manyCommand, many));
    separateRuns.push_back(separate.RunSeconds());
  }
  const double loadAfter = LoadAverage();
  const std::size_t lines = CountLines(one);
  const bool identical = SameBytes(one, many) && lines == fileCount;
  std::filesystem::remove(many);
  const bench::FileBytes output = bench::ReadWholeFile(one);
  std::filesystem::remove(one);
  const std::size_t writeRuns = oneRuns.size();
  const Figure write =
      FileWriteSeconds(std::string(reinterpret_cast<const char*>(output.Bytes.get()), output.Size), many, writeRuns);
  const std::string label = "Library, " + std::to_string(fileCount) + " files";
  std::printf("%s: output of -j %s %s that of -j 1 (%zu lines, %.0f MB); load average %.1f before, %.1f after,\n",
              label.c_str(), jobs.c_str(), identical ? "byte for byte" : "DIFFERS FROM", lines,
              static_cast<double>(output.Size) / 1e6, loadBefore, loadAfter);
  const Figure single = Summarise("-j 1", oneRuns), parallel = Summarise(("-j " + jobs).c_str(), manyRuns);
  // No -j can beat the one thread's write, nor -j 1 shared out evenly.
  const double best = std::max(write.Seconds, single.Seconds / static_cast<double>(options.Jobs));
  std::printf("%s: writing those bytes into a fresh file from one thread takes %s (best of %zu, cv %.0f%%)\n",
              label.c_str(), bench::FormatSeconds(write.Seconds).c_str(), writeRuns, write.Spread * 100);
  std::printf("%s: the best any -j can do, the longer of that and -j 1 / %s: %s = %.1fx\n", label.c_str(),
              jobs.c_str(), bench::FormatSeconds(best).c_str(), single.Seconds / best);
  const Figure apart = Summarise("processes", separateRuns);
  std::printf("%s: %s separate processes of -j 1, each over a %sth of the files into a file of its own: %s (cv %.0f%%) = %.1fx\n",
              label.c_str(), jobs.c_str(), jobs.c_str(), bench::FormatSeconds(apart.Seconds).c_str(), apart.Spread * 100,
              single.Seconds / apart.Seconds);
  // Held as a ratio of the parallel time to the single one: at most 1/8.
  return bench::PrintTarget(label, parallel, single, 1.0 / 8.0) && identical;
}

int CompareLibrary(const Options& options) {
  const std::size_t fileCount = options.Files != 0 ? options.Files : 100000;
  const bench::BenchFolder folder;
  const std::string root = folder.Path() + "/library";
  std::filesystem::create_directory(root);
  std::printf("Writing %zu files...\n", fileCount);
  const std::vector<std::string> folders = WriteLibrary(root, fileCount);
  const std::vector<std::string> all = FilesUnder(folders);
  for (const std::string& path : all) bench::ReadWholeFile(path);  // warm

  const std::string jobs = std::to_string(options.Jobs);
  std::printf("Library: %zu files in %zu folders, warm; time on the clock, best of %d runs of each, taken in turn,\n",
              all.size(), folders.size(), std::min(options.Runs, 3));
  std::printf("-r over the folders, each run into a fresh file (the last run's output removed before it, untimed;\n");
  std::printf("one untimed run of each first).\n");
  bool met = true;
  // The first 10,000 files, ten folders, and the whole.
  constexpr std::size_t kFirstFolders = 10;
  if (folders.size() > kFirstFolders)
    met &= CompareJobs(options, std::vector<std::string>(folders.begin(), folders.begin() + kFirstFolders),
                       kFirstFolders * 1000, folder.Path());
  met &= CompareJobs(options, {root}, all.size(), folder.Path());

  const std::size_t coldCount = std::min(options.ColdFiles, all.size());
  const std::vector<std::string> cold(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(coldCount));
  const std::string coldList = folder.Path() + "/cold.list";
  {
    std::string text;
    for (const std::string& path : cold) text += path + '\n';
    bench::WriteFileBytes(coldList, bench::Bytes(text.begin(), text.end()));
  }
  std::printf("Cold: the first %zu files, evicted before each run; time on the clock.\n", cold.size());
  MakeCold(cold);
  const Figure cat = {"cat", RunProcess(With({"/bin/cat"}, cold)).WallSeconds, 0};
  MakeCold(cold);
  const Figure coldOne = {"orvalis-tags --json -j 1",
                          RunProcess({options.Cli, "--json", "-j", "1", "--files-from", coldList}).WallSeconds, 0};
  MakeCold(cold);
  const Figure coldMany = {"orvalis-tags --json",
                           RunProcess({options.Cli, "--json", "--files-from", coldList}).WallSeconds, 0};
  // Held as a ratio to cat's time: at most 1/2.5.
  met &= bench::PrintTarget("Cold", coldOne, cat, 1.0 / 2.5);
  bench::PrintRatio("Cold", coldMany, cat);
  return met ? 0 : 1;
}

// The heap bytes the records hold: the list's storage and each text that needs its own.
std::size_t RecordBytes(const tagread::RecordList& records) {
  constexpr std::size_t kInPlace = 15;  // what a string holds without an allocation
  std::size_t bytes = records.capacity() * sizeof(tagread::TagRecord);
  for (const tagread::TagRecord& record : records) {
    for (const std::string* text : {&record.TagName, &record.Attribute, &record.Encoding, &record.TagID, &record.Size})
      if (text->capacity() > kInPlace) bytes += text->capacity() + 1;
    bytes += record.Data.capacity();
  }
  return bytes;
}

// A listing leaves in pieces as it is written, so what one file adds stays the same however
// many frames it holds: frames-100, ten million empty frames, against the file without a tag.
bool CompareHugeListing(const Options& options, const bench::BenchFolder& folder, long baseline) {
  constexpr double kBoundMiB = 16;
  const std::string huge = folder.Write("frames-100.mp3", bench::ManyEmptyFramesImage(100 << 20));
  const long listing = bench::FreshPeakKiB({options.Cli, "--json", "-j", "1", huge}, folder.Path());
  const double added = static_cast<double>(listing - baseline) / 1024;
  const bool met = added <= kBoundMiB;
  std::printf("frames-100: orvalis-tags --json adds %.1f MiB (peak RSS %.1f MiB) (target <= %.0f MiB) %s\n", added,
              static_cast<double>(listing) / 1024, kBoundMiB, met ? "OK" : "MISSED");
  return met;
}

int CompareMemory(const Options& options) {
  const bench::BenchFolder folder;
  const std::string many = folder.Write("B-many-frames.mp3", bench::ManyFramesImage());
  const std::string none = folder.Write("no-tag.mp3", testsupport::Id3Image().AudioTo(4096).Image);
  // Each against the same program on a file without a tag, every one a fresh process.
  const std::string line = folder.Path() + "/line.jsonl";
  const long baseline = bench::FreshPeakKiB({options.Cli, "--json", none}, folder.Path());
  const long listing = bench::FreshPeakKiB({options.Cli, "--json", many}, folder.Path(), line);
  tagread::RecordList records;
  tagread::TagReader(tagread::DefaultDeclaredIDListPath(), tagread::OpenInputFileInSmallReads,
                     tagread::BodyRead::ShownBytes)
      .ReadTags(many, records);
  const std::size_t recordBytes = RecordBytes(records);
  const double growth = static_cast<double>(listing - baseline) * 1024;
  std::printf("B: %zu records holding %.1f MiB; its JSON line %.1f MB; peak RSS %.1f MiB, without a tag %.1f MiB\n",
              records.size(), static_cast<double>(recordBytes) / 1048576, static_cast<double>(bench::ReadWholeFile(line).Size) / 1e6,
              static_cast<double>(listing) / 1024, static_cast<double>(baseline) / 1024);
  const double ratio = growth / static_cast<double>(recordBytes);
  bool met = ratio <= 2.0;
  std::printf("B: orvalis-tags --json adds %.1f MiB = %.2f x its records (target <= 2.00) %s\n", growth / 1048576, ratio,
              met ? "OK" : "MISSED");
  met &= CompareHugeListing(options, folder, baseline);
  if (options.Lister.empty()) return met ? 0 : 1;
  // The layout's JSON beside the general tag library's lister on the same file.
  const long inspect = bench::FreshPeakKiB({options.Cli, "--inspect", "--json", many}, folder.Path());
  const long lister = bench::FreshPeakKiB({options.Lister, many}, folder.Path());
  const double inspectRatio = static_cast<double>(inspect) / static_cast<double>(lister);
  const bool inspectMet = inspectRatio <= 2.0;
  std::printf("B: orvalis-tags --inspect --json peak RSS %.1f MiB, TagLib lister %.1f MiB, ratio %.2f (target <= 2.00) %s\n",
              static_cast<double>(inspect) / 1024, static_cast<double>(lister) / 1024, inspectRatio,
              inspectMet ? "OK" : "MISSED");
  met &= inspectMet;
  return met ? 0 : 1;
}


}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "--read-files") return ReadFiles(argc - 2, argv + 2, [](const std::string& p) { return bench::ReadWholeFile(p).Size; });
    if (mode == "--read-shown") return ReadFiles(argc - 2, argv + 2, bench::ReadShownBytes);
    if (mode == "--library") return CompareLibrary(ParseOptions(2, argc, argv));
    if (mode == "--memory") return CompareMemory(ParseOptions(2, argc, argv));
    return CompareWarm(ParseOptions(1, argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cli_throughput: %s\n", e.what());
    return 2;
  }
}
