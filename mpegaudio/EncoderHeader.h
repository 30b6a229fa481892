// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FrameHeader.h"

namespace mpegaudio {

// One stored field of an encoder header, where it stands in its frame and what it says.
struct HeaderField {
  std::string Name;
  std::uint32_t Offset = 0;  // from the frame's first byte
  std::uint32_t Length = 0;
  std::string Value;
};

// The LAME tag after a Xing or Info header: the figures a reader of it needs.
struct LameTag {
  std::string Encoder;       // "LAME3.100", "Lavc60.31"
  int VbrMethod = 0;         // 1 CBR, 2 ABR, 3 to 6 VBR, 8 CBR two-pass, 9 ABR two-pass
  int Delay = 0;             // encoder delay, samples
  int Padding = 0;           // samples added at the end
  std::uint32_t MusicLength = 0;   // bytes from this frame's first to the audio's last
  std::uint16_t MusicCrc = 0;
  std::uint16_t TagCrc = 0;
  std::uint16_t ComputedTagCrc = 0;  // over the frame's bytes before the tag CRC
};

// The first frame's encoder header: Xing (VBR), Info (CBR) or VBRI, each field decoded.
struct EncoderHeader {
  std::string Name;                     // "Xing", "Info", "VBRI"
  std::optional<std::uint32_t> Frames;  // audio frames after this one
  std::optional<std::uint32_t> Bytes;
  std::optional<std::uint32_t> Quality;
  std::optional<LameTag> Lame;
  int VbriDelay = 0;
  std::vector<HeaderField> Fields;      // in the order stored
};

// The encoder header in frame, the whole first frame with its header, when it holds one.
std::optional<EncoderHeader> ReadEncoderHeader(const FrameHeader& header, std::span<const std::uint8_t> frame);

// "CBR", "ABR", "VBR (old)", ... for a LAME VBR method.
std::string VbrMethodName(int method);

}  // namespace mpegaudio
