// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace taglayout {

// The most bytes the compressed frames of one layout inflate to together: a frame of a few
// bytes may claim or inflate to gigabytes, and the layout holds what it inflates.
inline constexpr std::size_t kInflateCap = std::size_t{32} << 20;

// How an inflation ended.
enum class InflateEnd {
  Complete,   // the stream ended where it says
  NotZlib,    // the bytes are not a zlib stream, or it is corrupt
  Cut,        // the bytes end before the stream does
  PastCap,    // the stream holds more than the cap; the cap's worth was inflated
};

struct Inflated {
  std::size_t Size = 0;  // the bytes appended
  InflateEnd End = InflateEnd::Complete;
};

// Inflates a zlib stream, appending at most cap bytes to into. expected (a declared size)
// sizes the first allocation only, and no further than the stream could inflate to, so a
// size that lies costs nothing.
Inflated Inflate(std::span<const std::uint8_t> stream, std::uint64_t expected, std::size_t cap, std::vector<std::uint8_t>& into);

}  // namespace taglayout
