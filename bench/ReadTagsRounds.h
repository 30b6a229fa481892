// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "ReadStatus.h"
#include "TagReader.h"

namespace bench {

// ReadTags of path once a round, with a fresh reader as the window makes one; the records
// end with the round, as the next load frees the last one's.
inline void ReadTagsRounds(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    tagread::TagReader reader;
    tagread::RecordList records;
    if (reader.ReadTags(path, records) != tagread::kReadOk) {
      state.SkipWithError("ReadTags failed: is DeclaredIDList.txt beside the benchmark?");
      break;
    }
    benchmark::DoNotOptimize(records.data());
  }
}

}  // namespace bench
