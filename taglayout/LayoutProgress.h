// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace taglayout {

struct LayoutStore;

// How far a layout running on one thread has come, for another thread to show, and that
// other thread's wish to have it stop.
struct LayoutProgress {
  std::atomic<std::uint64_t> BytesDone{0};   // of the file laid out, from its start
  std::atomic<std::uint64_t> BytesTotal{0};  // the file's length, set when the layout starts
  std::atomic<bool> Cancelled{false};
};

// What a layout whose progress was cancelled throws; nothing of it is kept.
struct LayoutCancelled : std::runtime_error {
  LayoutCancelled() : std::runtime_error("the layout was cancelled") {}
};

// The layout has reached offset of its file: counted in the store's progress, if any.
// Throws LayoutCancelled once that progress is cancelled.
void NoteLayoutReached(const LayoutStore& store, std::uint64_t offset);

}  // namespace taglayout
