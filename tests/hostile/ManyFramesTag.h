// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "Id3Image.h"

namespace hostile {

// An ID3v2.4 tag of 100,000 small frames, each of which tells its place, then padding.
struct ManyFramesTag {
  static constexpr std::uint32_t kFrames = 100000;

  static std::string ID(std::uint32_t i) {
    static const char* const ids[] = {"TIT2", "PRIV", "COMM", "APIC", "TXXX"};
    return ids[i % 5];
  }
  // The encoding byte, then the frame's number.
  static testsupport::Bytes Body(std::uint32_t i) {
    return {0x00, static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
  }
  static testsupport::Bytes Image() {
    testsupport::Id3Image image;
    image.V2Header(4);
    for (std::uint32_t i = 0; i < kFrames; ++i) image.Frame(ID(i), Body(i), 4);
    return image.PadTo(image.size() + 512);
  }
};

}  // namespace hostile
