// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace mpegaudio {

// The CRC-16 the LAME tag stores for itself and for the music: polynomial 0x8005 taken
// least significant bit first, from crc (0 at the start).
std::uint16_t LameCrc(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

}  // namespace mpegaudio
