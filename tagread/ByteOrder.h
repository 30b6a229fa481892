// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace tagread {

constexpr std::uint32_t DecodeUInt32BE(std::span<const std::uint8_t, 4> b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

constexpr std::uint32_t DecodeSyncsafe32(std::span<const std::uint8_t, 4> b) {
  // Each byte enters whole; a set top bit is kept, not masked away.
  return ((b[0] * 128u + b[1]) * 128u + b[2]) * 128u + b[3];
}

}  // namespace tagread
