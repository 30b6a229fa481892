// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "FindingKind.h"

namespace taglayout {

// Where the list's own frame walk ends and why: the offset of the bytes it could not take
// as a frame.
struct ListStop {
  std::uint64_t Offset = 0;
  std::string Reason;
  FindingKind Kind = kinds::kListWalkStops;
};

// Where the list's walk takes its first frame: after the ID3v2 header and, when its flag is
// set, the extended header as the reader skips it, whatever the tag's size says; nullopt
// when the list reads no frames of the file.
std::optional<std::uint64_t> ListFirstFrame(std::span<const std::uint8_t> file);

// The list's walk over the ID3v2 tag at the start of the file, as the reader does it (a
// ten-byte header each, IDs of the characters 0x30 to 0x5A, a frame that the file holds in
// full, no regard for the tag's size); nullopt when the list reads no ID3v2 frames at all.
std::optional<ListStop> FindListStop(std::span<const std::uint8_t> file);

// One frame that the list's walk takes: its ID and its body, which the file holds in full.
struct ListFrame {
  std::string_view ID;
  std::span<const std::uint8_t> Body;
};

// The same walk, handing each frame it takes to visit before it says where it stops.
std::optional<ListStop> WalkListFrames(std::span<const std::uint8_t> file,
                                       const std::function<void(const ListFrame& frame)>& visit);

}  // namespace taglayout
