// SPDX-License-Identifier: MIT
// Reads one file with ReadTags and says what it holds; run under /usr/bin/time -v, it gives
// the peak memory of a single load.
#include <cstdio>
#include <exception>
#include <numeric>

#include "TagReader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_one_file FILE\n");
    return 2;
  }
  try {
    tagread::TagReader reader;
    tagread::RecordList records;
    const int status = reader.ReadTags(argv[1], records);
    const std::size_t bodyBytes = std::accumulate(records.begin(), records.end(), std::size_t{0},
                                                  [](std::size_t sum, const tagread::TagRecord& r) { return sum + r.Data.size(); });
    std::printf("status %d, %zu records, %zu body bytes\n", status, records.size(), bodyBytes);
    return status == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "read_one_file: %s\n", e.what());
    return 1;
  }
}
