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

// The text as ShownByteText makes it: bytes themselves unless a zero byte needs its full stop
// in scratch.
inline std::span<const std::uint8_t> ShownByteTextView(std::span<const std::uint8_t> bytes,
                                                       std::vector<std::uint8_t>& scratch) {
  if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) == bytes.end()) return bytes;
  ShownByteText(bytes, scratch);
  return scratch;
}

// Whether every offered page shows the text as ISO-8859-1 shows its bytes: ASCII, whose zero
// bytes are full stops in each.
inline bool ShownAlikeInEveryPage(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

}  // namespace cli
