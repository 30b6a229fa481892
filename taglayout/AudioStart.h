// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace taglayout {

// What an MPEG audio frame header says.
struct MpegHeader {
  std::string Version;  // "MPEG-1", "MPEG-2", "MPEG-2.5"
  int Layer = 0;        // 1 to 3
  int Bitrate = 0;      // kbit/s
  int SampleRate = 0;   // Hz
  std::string ChannelMode;
};

// The header at the start of bytes when it is a valid one: the sync bits, a known version
// and layer, and a bitrate and sample rate from the tables (free format is not taken).
std::optional<MpegHeader> DecodeMpegHeader(std::span<const std::uint8_t> bytes);

// "MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo".
std::string MpegSummary(const MpegHeader& header);

// The offset of the first valid MPEG frame header in [begin, end), looking no further than
// kAudioSearchLength bytes from begin; nullopt when there is none.
inline constexpr std::uint64_t kAudioSearchLength = 1024 * 1024;
std::optional<std::uint64_t> FindAudioStart(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end);

}  // namespace taglayout
