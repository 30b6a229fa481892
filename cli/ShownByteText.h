// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace cli {

// A text stored byte for byte as the reader lists it beside its records: its zero bytes
// (which only a frame's text can hold) are full stops. Written into text, whose storage stays.
inline void ShownByteText(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& text) {
  text.assign(bytes.begin(), bytes.end());
  std::replace(text.begin(), text.end(), std::uint8_t{0}, std::uint8_t{'.'});
}

}  // namespace cli
