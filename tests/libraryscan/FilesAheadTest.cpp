// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FilesAhead.h"
#include "TagReader.h"
#include "TempFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::TempFile;

Bytes Counting(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

// The bytes a listing reads, in its order: the last 128, then the start, then the last 128 again.
void ExpectReadsAsTheFile(tagread::InputFile& input, const Bytes& content) {
  const std::size_t tail = std::min<std::size_t>(128, content.size());
  Bytes block(tail), start(std::min<std::size_t>(600, content.size()));
  input.Seek(content.size() - tail);
  ASSERT_TRUE(tagread::ReadBlock(input, block));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), content.end() - static_cast<std::ptrdiff_t>(tail)));
  input.Seek(0);
  ASSERT_TRUE(tagread::ReadBlock(input, start));
  EXPECT_TRUE(std::equal(start.begin(), start.end(), content.begin()));
  input.Seek(content.size() - tail);
  ASSERT_TRUE(tagread::ReadBlock(input, block));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), content.end() - static_cast<std::ptrdiff_t>(tail)));
}

// A file taken over, its last bytes found cached (it was just written) or not, reads as the
// file does, at sizes around the block and the head the advice covers.
TEST(FilesAhead, FileTakenOverReadsAsTheFile) {
  for (const std::size_t size : {0u, 100u, 128u, 129u, 5000u, 262272u, 262273u, 300000u}) {
    for (const tagread::BufferFills fills : {tagread::BufferFills::SmallFirst, tagread::BufferFills::Whole}) {
      const Bytes content = Counting(size);
      const TempFile file(content);
      const libraryscan::ListEntries entries = {{file.Path(), ""}};
      libraryscan::FilesAhead ahead(entries, fills);
      ahead.Prepare(0);
      const auto input = ahead.Take(0);
      ASSERT_NE(input, nullptr) << size;
      EXPECT_EQ(input->Length(), size);
      if (size > 0) ExpectReadsAsTheFile(*input, content);
    }
  }
}

// Only a regular file is prepared, once; an entry with a problem, a folder, a missing path
// or one past the end are left to the reader, and a file is taken at most once.
TEST(FilesAhead, TakesOnlyWhatWasPrepared) {
  const TempFile file(Counting(1000));
  const testsupport::TempFolder folder;
  const libraryscan::ListEntries entries = {
      {file.Path(), ""}, {file.Path(), "cannot be read"}, {folder.Path(), ""}, {folder.Join("missing"), ""}, {file.Path(), ""}};
  libraryscan::FilesAhead ahead(entries, tagread::BufferFills::SmallFirst);
  for (std::size_t i = 0; i < entries.size() + 2; ++i)
    if (i != 4) ahead.Prepare(i);
  EXPECT_NE(ahead.Take(0), nullptr);
  EXPECT_EQ(ahead.Take(0), nullptr) << "taken already";
  EXPECT_EQ(ahead.Take(1), nullptr);
  EXPECT_EQ(ahead.Take(2), nullptr);
  EXPECT_EQ(ahead.Take(3), nullptr);
  EXPECT_EQ(ahead.Take(4), nullptr) << "not prepared";
  ahead.Prepare(4);
  EXPECT_EQ(ahead.Take(4), nullptr) << "the reader came first and opened it itself";
}

}  // namespace
