// SPDX-License-Identifier: MIT
#include "LayoutProgress.h"

#include "LayoutNode.h"

namespace taglayout {

void NoteLayoutReached(const LayoutStore& store, std::uint64_t offset) {
  LayoutProgress* progress = store.Progress;
  if (progress == nullptr) return;
  if (progress->Cancelled.load(std::memory_order_relaxed)) throw LayoutCancelled();
  // The layout's thread alone writes it: a plain load and store keep it from going back.
  if (offset > progress->BytesDone.load(std::memory_order_relaxed))
    progress->BytesDone.store(offset, std::memory_order_relaxed);
}

}  // namespace taglayout
