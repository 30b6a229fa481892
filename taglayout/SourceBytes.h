// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace taglayout {

// Bytes being read and where each of them lies in the file. Stored bytes lie one after the
// other from Base; bytes whose unsynchronisation was undone carry an offset each.
struct SourceBytes {
  std::span<const std::uint8_t> Bytes;
  std::uint64_t Base = 0;
  // Offsets[i] is the file offset of byte i and Offsets[size] the end; null for stored bytes.
  const std::uint64_t* Offsets = nullptr;

  std::size_t size() const { return Bytes.size(); }
  // The file offset of byte i; i may be size(), the end.
  std::uint64_t FileOffset(std::size_t i) const { return Offsets ? Offsets[i] : Base + i; }
  // Bytes [begin, end) with their offsets.
  SourceBytes Slice(std::size_t begin, std::size_t end) const {
    return {Bytes.subspan(begin, end - begin), Base + begin, Offsets ? Offsets + begin : nullptr};
  }
};

// Bytes whose unsynchronisation was undone, with the file offset of each.
struct ResyncedBytes {
  std::vector<std::uint8_t> Bytes;
  std::vector<std::uint64_t> Offsets;  // one more than Bytes: the end

  SourceBytes Source() const { return {Bytes, 0, Offsets.data()}; }
};

// Undoes unsynchronisation: each 0xFF 0x00 becomes 0xFF. The 0x00 dropped belongs to the
// byte before it.
ResyncedBytes Resynchronise(const SourceBytes& stored);

}  // namespace taglayout
