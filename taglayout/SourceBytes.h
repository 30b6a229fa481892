// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace taglayout {

// Bytes being read and where each of them lies in the file. Stored bytes lie one after the
// other from Base; bytes whose unsynchronisation was undone carry an offset each; inflated
// bytes have no place of their own and are spread over the stored stretch they came from.
struct SourceBytes {
  // Inflated bytes: the stored stretch's length, how many bytes the whole inflation gave,
  // and where these bytes start in it.
  struct Spread {
    std::uint64_t Stored = 0;
    std::uint64_t Whole = 0;
    std::uint64_t First = 0;
  };

  std::span<const std::uint8_t> Bytes;
  std::uint64_t Base = 0;
  // Offsets[i] is the file offset of byte i and Offsets[size] the end; null for stored bytes.
  const std::uint64_t* Offsets = nullptr;
  Spread Inflated;  // Whole is 0 for bytes that were not inflated

  std::size_t size() const { return Bytes.size(); }
  // The file offset of byte i; i may be size(), the end.
  std::uint64_t FileOffset(std::size_t i) const {
    if (Inflated.Whole) return Base + (Inflated.First + i) * Inflated.Stored / Inflated.Whole;
    return Offsets ? Offsets[i] : Base + i;
  }
  // Bytes [begin, end) with their offsets.
  SourceBytes Slice(std::size_t begin, std::size_t end) const {
    if (Inflated.Whole)
      return {Bytes.subspan(begin, end - begin), Base, nullptr, {Inflated.Stored, Inflated.Whole, Inflated.First + begin}};
    return {Bytes.subspan(begin, end - begin), Base + begin, Offsets ? Offsets + begin : nullptr, {}};
  }
};

// Bytes whose unsynchronisation was undone, with the file offset of each.
struct ResyncedBytes {
  std::vector<std::uint8_t> Bytes;
  std::vector<std::uint64_t> Offsets;  // one more than Bytes: the end

  SourceBytes Source() const { return {Bytes, 0, Offsets.data(), {}}; }
};

// Undoes unsynchronisation: each 0xFF 0x00 becomes 0xFF. The 0x00 dropped belongs to the
// byte before it.
ResyncedBytes Resynchronise(const SourceBytes& stored);

}  // namespace taglayout
