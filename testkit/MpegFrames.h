// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// A frame of the given header bytes after the sync byte, its side information and data zero
// (a reservoir of 0), length bytes in all.
inline std::vector<std::uint8_t> MpegFrame(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::size_t length) {
  std::vector<std::uint8_t> frame(length, 0);
  frame[0] = 0xFF;
  frame[1] = b1;
  frame[2] = b2;
  frame[3] = b3;
  return frame;
}

// count MPEG-1 Layer III frames of 128 kbit/s at 44.1 kHz, mono, each 417 bytes of silence:
// audio that every decoder and parser syncs on, so that a player's library reads the file.
inline std::vector<std::uint8_t> MpegFrames(std::size_t count) {
  constexpr std::size_t kFrameSize = 144 * 128000 / 44100;
  std::vector<std::uint8_t> audio;
  audio.reserve(count * kFrameSize);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t header[] = {0xFF, 0xFB,  // sync, MPEG-1, Layer III, no CRC
                                   0x90,        // 128 kbit/s, 44.1 kHz, no padding
                                   0xC0};       // mono
    audio.insert(audio.end(), header, header + 4);
    audio.resize(audio.size() + kFrameSize - 4, 0);
  }
  return audio;
}

// The first bytes of a PNG of width by height: signature, IHDR, IEND (CRCs left zero).
inline std::vector<std::uint8_t> PngBytes(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  png.insert(png.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0});
  return png;
}

// A JPEG of width by height as far as its frame header: SOI, SOF0 with three components, EOI.
inline std::vector<std::uint8_t> JpegBytes(std::uint16_t width, std::uint16_t height) {
  return {0xFF, 0xD8,                  // SOI
          0xFF, 0xC0, 0x00, 0x11, 8,   // SOF0, its length, 8-bit samples
          static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
          static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
          3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1,
          0xFF, 0xD9};                 // EOI
}

}  // namespace testsupport
