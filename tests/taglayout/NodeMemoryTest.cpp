// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "NodeMemory.h"

namespace {

struct Piece {
  std::size_t Size;
  std::size_t Alignment;
};

struct Given {
  std::uintptr_t At;
  std::size_t Size;
};

// The sizes that nodes, texts and children ask for, pieces just over the share of a block,
// and pieces larger than a block, mixed: every one is aligned, lies apart from the others
// and can be written whole (AddressSanitizer sees a write past its block).
TEST(NodeMemory, PiecesAreAlignedApartAndWritable) {
  constexpr Piece kPieces[] = {{1, 1},     {3, 1},     {8, 8},     {24, 8},     {184, 8},   {1000, 16},
                               {8192, 16}, {8193, 16}, {65536, 8}, {70000, 16}, {64000, 1}, {7, 2}};
  taglayout::NodeMemory memory;
  std::vector<Given> given;
  for (int round = 0; round < 40; ++round) {
    for (const Piece& piece : kPieces) {
      void* at = memory.allocate(piece.Size, piece.Alignment);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % piece.Alignment, 0u) << piece.Size;
      std::memset(at, round, piece.Size);
      given.push_back({reinterpret_cast<std::uintptr_t>(at), piece.Size});
    }
  }
  std::sort(given.begin(), given.end(), [](const Given& a, const Given& b) { return a.At < b.At; });
  for (std::size_t i = 1; i < given.size(); ++i) EXPECT_LE(given[i - 1].At + given[i - 1].Size, given[i].At);
}

TEST(NodeMemory, RefusesAlignmentBeyondItsBlocks) {
  taglayout::NodeMemory memory;
  EXPECT_THROW(static_cast<void>(memory.allocate(64, 2 * alignof(std::max_align_t))), std::bad_alloc);
}

}  // namespace
