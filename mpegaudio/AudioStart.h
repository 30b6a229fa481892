// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "FrameHeader.h"

namespace mpegaudio {

// Where the audio starts: the first frame header, and whether the frames after it confirm it.
struct AudioStart {
  std::uint64_t Offset = 0;
  FrameHeader Header;
  bool Confirmed = false;  // two more headers of its stream stand where the sizes lead
};

// How far the search for the audio's start looks from where it begins.
inline constexpr std::uint64_t kAudioSearchLength = 1024 * 1024;

// The first header in [begin, end) that two more headers of the same version, layer and rate
// confirm at the offsets their sizes give, no further than kAudioSearchLength from begin. A
// file where none is confirmed (a single frame, a free-format stream whose frames cannot be
// measured) gets its first valid header, unconfirmed. nullopt when there is no header at all.
std::optional<AudioStart> FindAudioStart(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end);

// The length of the frame at offset by its header's rule; for free format, measured to the
// next header of its stream and taken for the stream's frames after it: freeLength holds the
// length without padding once measured. 0 when a free-format frame cannot be measured.
std::uint32_t LocateFrameLength(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t end,
                                const FrameHeader& header, std::uint32_t& freeLength);

}  // namespace mpegaudio
