// SPDX-License-Identifier: MIT
#include "NodeMemory.h"

#include <cstdint>
#include <new>

namespace taglayout {

void* NodeMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
  // Blocks from new[] are aligned for every fundamental type; the nodes ask no more.
  if (alignment > alignof(std::max_align_t)) throw std::bad_alloc();
  if (bytes > kLargestShared) {
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    return Blocks.back().get();
  }
  std::size_t padding = (alignment - reinterpret_cast<std::uintptr_t>(Next) % alignment) % alignment;
  if (Next == nullptr || padding + bytes > Left) {
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize));
    Next = Blocks.back().get();
    Left = kBlockSize;
    padding = 0;
  }
  std::byte* piece = Next + padding;
  Next = piece + bytes;
  Left -= padding + bytes;
  return piece;
}

}  // namespace taglayout
