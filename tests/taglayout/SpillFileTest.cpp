// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "SpillFile.h"

namespace {

// Records of every length up to a few hundred bytes, as a layout's nodes make them.
std::string Records(std::size_t count) {
  std::string all;
  // Lengths repeat after 300 records and letters after 26, so the pattern as a whole repeats only
  // after 3900.
  for (std::size_t i = 0; i < count; ++i) all += std::string(i % 300, static_cast<char>('a' + i % 26)) + '|';
  return all;
}

// size bytes read back piece bytes at a time, and then nothing more.
std::string ReadBack(const taglayout::SpillFile& spill, std::size_t size, std::size_t piece) {
  // A new reader starts at the first byte, so one spill can be read back several times.
  taglayout::SpillFile::Reader reader(spill);
  std::string all;
  while (all.size() < size) {
    // The last piece is shortened because a read that can't be filled whole fails: 55 bytes by 13
    // ends with a piece of 3.
    std::string chunk(std::min(piece, size - all.size()), '\0');
    // Leaves on failure with what was read, so the caller's comparison fails instead of the loop
    // running forever.
    if (!reader.Read(chunk.data(), chunk.size())) break;
    all += chunk;
  }
  char more;
  EXPECT_FALSE(reader.Read(&more, 1));
  return all;
}

TEST(SpillFile, ReadsBackWhatWasAppendedInMemoryAndPastIt) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{10}, std::size_t{20000}}) {  // 3 MB at the most
    const std::string records = Records(count);
    taglayout::SpillFile spill;
    // Pieces of 777 bytes cut across the records, so append and record boundaries differ.
    for (std::size_t at = 0; at < records.size(); at += 777) spill.Append(std::string_view(records).substr(at, 777));
    EXPECT_EQ(spill.Empty(), records.empty());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{70000}})
      EXPECT_TRUE(ReadBack(spill, records.size(), piece) == records) << count << " records read " << piece << " bytes at a time";
  }
}

TEST(SpillFile, MovesWithItsFile) {
  const std::string records = Records(20000);
  taglayout::SpillFile spill;
  spill.Append(records);
  taglayout::SpillFile moved(std::move(spill));
  taglayout::SpillFile assigned;
  // Gives the target content of its own, which the move assignment must discard.
  assigned.Append("replaced");
  assigned = std::move(moved);
  EXPECT_TRUE(ReadBack(assigned, records.size(), 4096) == records);
}

TEST(SpillFile, ARecordCutShortReadsNothing) {
  taglayout::SpillFile spill;
  spill.Append("abc");
  taglayout::SpillFile::Reader reader(spill);
  char four[4];
  // Three bytes remain, so asking for four fails.
  EXPECT_FALSE(reader.Read(four, 4));
}

}  // namespace
