// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "BenchImages.h"

namespace bench {

// Files of a given size made of one thing repeated, the shapes a layout must fold:
// one ID3v2.4 text frame of empty values (a terminator each), empty ID3v2.4 tags one after
// the other, and one ID3v2.3 tag of empty TXXX frames.
Bytes ManyEmptyValuesImage(std::size_t size);
Bytes ManyEmptyTagsImage(std::size_t size);
Bytes ManyEmptyFramesImage(std::size_t size);

// One compressed ID3v2.4 TXXX frame whose data inflates to inflated bytes: its encoding, a
// description, then empty values; a few KiB of zlib that a layout must count value by value.
// Its zlib stream starts at kInflatedValuesStream, after the data length indicator.
Bytes InflatedValuesImage(std::size_t inflated);
inline constexpr std::size_t kInflatedValuesStream = 24;

}  // namespace bench
