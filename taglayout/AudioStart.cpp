// SPDX-License-Identifier: MIT
#include "AudioStart.h"

#include <algorithm>
#include <cstring>

namespace taglayout {
namespace {

// kbit/s by bitrate index 1 to 14: MPEG-1 layers I, II, III, then MPEG-2 and 2.5 layer I,
// and layers II and III.
constexpr int kBitrates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5
constexpr const char* kChannelModes[4] = {"stereo", "joint stereo", "dual channel", "mono"};

}  // namespace

std::optional<MpegHeader> DecodeMpegHeader(std::span<const std::uint8_t> b) {
  // The size check comes first, so the later reads of b[1] to b[3] stay in range. The sync is
  // eleven set bits: the whole first byte and the top three of the second.
  if (b.size() < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (b[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const int layerBits = (b[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = b[2] >> 4;
  const int rateIndex = (b[2] >> 2) & 3;
  // These rejections also keep the lookups below in bounds: the bitrate index is left at 1 to 14
  // and the rate index at 0 to 2.
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return std::nullopt;
  MpegHeader header;
  header.Version = versionBits == 3 ? "MPEG-1" : versionBits == 2 ? "MPEG-2" : "MPEG-2.5";
  header.Layer = 4 - layerBits;
  const int table = versionBits == 3 ? header.Layer - 1 : header.Layer == 1 ? 3 : 4;
  header.Bitrate = kBitrates[table][bitrateIndex - 1];
  header.SampleRate = kSampleRates[rateIndex] / (versionBits == 3 ? 1 : versionBits == 2 ? 2 : 4);
  header.ChannelMode = kChannelModes[b[3] >> 6];
  return header;
}

std::string MpegSummary(const MpegHeader& header) {
  static constexpr const char* kLayers[3] = {"I", "II", "III"};
  return header.Version + " Layer " + kLayers[header.Layer - 1] + ", " + std::to_string(header.Bitrate) +
         " kbit/s, " + std::to_string(header.SampleRate) + " Hz, " + header.ChannelMode;
}

std::optional<std::uint64_t> FindAudioStart(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end) {
  const std::uint64_t limit = std::min(end, begin + kAudioSearchLength);
  std::uint64_t at = begin;
  while (at + 4 <= limit) {
    // The search stops three bytes short of limit, so a match has its full four header bytes
    // before it.
    const void* sync = std::memchr(file.data() + at, 0xFF, static_cast<std::size_t>(limit - 3 - at));
    if (!sync) return std::nullopt;
    at = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(sync) - file.data());
    if (DecodeMpegHeader(file.subspan(static_cast<std::size_t>(at), 4))) return at;
    // Moves on by one byte only, as the next may be the real sync: in FF FF FB 90 the first FF
    // fails on bitrate index 15, the second starts a header.
    ++at;
  }
  return std::nullopt;
}

}  // namespace taglayout
