// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

namespace taglayout {

// Memory handed out in order and freed only all at once, from blocks of one size. A
// layout's nodes take half a million small pieces; from here they cost a few hundred
// allocations and as many frees. The blocks stay small enough for the heap to reuse them
// from one layout to the next, where ever larger ones would be mapped and unmapped afresh.
class NodeMemory final : public std::pmr::memory_resource {
 public:
  NodeMemory() = default;
  NodeMemory(const NodeMemory&) = delete;
  NodeMemory& operator=(const NodeMemory&) = delete;

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // Pieces larger than this get a block of their own, so that no block is left mostly unused.
  static constexpr std::size_t kLargestShared = kBlockSize / 8;

  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::vector<std::unique_ptr<std::byte[]>> Blocks;
  std::byte* Next = nullptr;  // the free space left in the last shared block
  std::size_t Left = 0;
};

}  // namespace taglayout
