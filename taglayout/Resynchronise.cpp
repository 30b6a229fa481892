// SPDX-License-Identifier: MIT
#include "SourceBytes.h"

namespace taglayout {

// Copies the bytes one by one with their file offsets, stepping over a 0x00 that follows 0xFF; FF
// 00 00 becomes FF 00, as only one zero is dropped.
ResyncedBytes Resynchronise(const SourceBytes& stored) {
  ResyncedBytes out;
  out.Bytes.reserve(stored.size());
  out.Offsets.reserve(stored.size() + 1);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    out.Bytes.push_back(stored.Bytes[i]);
    out.Offsets.push_back(stored.FileOffset(i));
    if (stored.Bytes[i] == 0xFF && i + 1 < stored.size() && stored.Bytes[i + 1] == 0x00) ++i;
  }
  out.Offsets.push_back(stored.FileOffset(stored.size()));
  return out;
}

}  // namespace taglayout
