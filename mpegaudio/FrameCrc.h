// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "FrameHeader.h"

namespace mpegaudio {

// The CRC-16 a protected frame stores right after its header, and the one its bytes give.
struct FrameCrc {
  std::uint16_t Stored = 0;
  std::uint16_t Computed = 0;
  std::uint32_t CoveredBits = 0;  // after the header's first two bytes
};

// The CRC of a protected frame over the bytes the standard names: the header's last two
// bytes, then the side information (Layer III) or the bit allocation and scale factor
// selection (Layers I and II). nullopt for an unprotected frame or one too short to hold
// them.
std::optional<FrameCrc> CheckFrameCrc(const FrameHeader& header, std::span<const std::uint8_t> frame);

}  // namespace mpegaudio
