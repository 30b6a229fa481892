// SPDX-License-Identifier: MIT
// Writes the benchmark files into a folder, for the checks that run outside the benchmark
// process (peak memory, the window) and for profiling by hand; with --corpus N also the
// first N files of the listing corpus, or with --library N a library of N small songs in
// folders of 1,000.
//   write_bench_files FOLDER [--corpus N | --library N]
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "LibraryFolder.h"
#include "Id3Image.h"

int main(int argc, char** argv) {
  const bool withCorpus = argc == 4 && std::string_view(argv[2]) == "--corpus";
  const bool withLibrary = argc == 4 && std::string_view(argv[2]) == "--library";
  if (argc != 2 && !withCorpus && !withLibrary) {
    std::fprintf(stderr, "usage: write_bench_files FOLDER [--corpus N | --library N]\n");
    return 2;
  }
  try {
    const std::string folder = argv[1];
    if (withLibrary) {
      bench::WriteLibrary(folder, std::stoul(argv[3]));
      return 0;
    }
    bench::WriteFileBytes(folder + "/A-typical.mp3", bench::TypicalSongImage());
    bench::WriteFileBytes(folder + "/B-many-frames.mp3", bench::ManyFramesImage());
    bench::WriteFileBytes(folder + "/C-large-picture.mp3", bench::LargePictureImage());
    // No tag at all: what a load costs in memory before any record exists.
    bench::WriteFileBytes(folder + "/no-tag.mp3", testsupport::Id3Image().AudioTo(4096).Image);
    const std::size_t corpusSize = withCorpus ? std::stoul(argv[3]) : 0;
    for (std::size_t i = 0; i < corpusSize; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/song-%04zu.mp3", i);
      bench::WriteFileBytes(folder + name, bench::CorpusSongImage(i));
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_bench_files: %s\n", e.what());
    return 1;
  }
}
