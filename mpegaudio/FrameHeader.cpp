// SPDX-License-Identifier: MIT
#include "FrameHeader.h"

namespace mpegaudio {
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

}  // namespace

std::optional<FrameHeader> DecodeFrameHeader(std::span<const std::uint8_t> b) {
  // The sync is eleven set bits: all of the first byte and the top three of the second.
  if (b.size() < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (b[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const int layerBits = (b[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = b[2] >> 4;
  const int rateIndex = (b[2] >> 2) & 3;
  // These reserved values have to go before the table lookups: a rate index of 3 or a bitrate
  // index of 15 would read past the arrays.
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;
  FrameHeader h;
  h.Version = versionBits == 3 ? MpegVersion::Mpeg1 : versionBits == 2 ? MpegVersion::Mpeg2 : MpegVersion::Mpeg25;
  h.Layer = 4 - layerBits;
  // The bit is inverted: 0 means that a CRC is present.
  h.Protected = (b[1] & 1) == 0;
  h.BitrateIndex = bitrateIndex;
  const int table = h.Version == MpegVersion::Mpeg1 ? h.Layer - 1 : h.Layer == 1 ? 3 : 4;
  // Index 0 is free format and has no column; without this test the lookup would use -1.
  h.Bitrate = bitrateIndex == 0 ? 0 : kBitrates[table][bitrateIndex - 1];
  // A 44100 entry becomes 22050 for MPEG-2 and 11025 for MPEG-2.5.
  h.SampleRate = kSampleRates[rateIndex] / (versionBits == 3 ? 1 : versionBits == 2 ? 2 : 4);
  h.Padding = (b[2] >> 1) & 1;
  h.Private = b[2] & 1;
  // The cast relies on ChannelMode listing its values in the order of the two header bits, so the
  // enum must not be reordered.
  h.Mode = static_cast<ChannelMode>(b[3] >> 6);
  h.ModeExtension = (b[3] >> 4) & 3;
  h.Copyright = (b[3] >> 3) & 1;
  h.Original = (b[3] >> 2) & 1;
  h.Emphasis = b[3] & 3;
  return h;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
  // The bitrate and channel mode may change between frames, but a free-format frame does not match
  // one with a stated bitrate.
  return a.Version == b.Version && a.Layer == b.Layer && a.SampleRate == b.SampleRate &&
         (a.BitrateIndex == 0) == (b.BitrateIndex == 0);
}

int ChannelCount(const FrameHeader& header) { return header.Mode == ChannelMode::Mono ? 1 : 2; }

int SamplesPerFrame(const FrameHeader& header) {
  if (header.Layer == 1) return 384;
  if (header.Layer == 2 || header.Version == MpegVersion::Mpeg1) return 1152;
  // Layer III in MPEG-2 and 2.5 carries half as many samples, which is also why FrameLengthAt uses
  // 72 there instead of 144.
  return 576;
}

int SlotLength(const FrameHeader& header) { return header.Layer == 1 ? 4 : 1; }

// SampleRate must not be zero, as it is in a default FrameHeader, because it is the divisor. The
// 64-bit product holds any 32-bit bitrate.
std::uint32_t FrameLengthAt(const FrameHeader& header, std::uint32_t bitsPerSecond) {
  const std::uint64_t bits = bitsPerSecond;
  const std::uint64_t rate = static_cast<std::uint64_t>(header.SampleRate);
  const std::uint64_t pad = header.Padding ? 1 : 0;
  if (header.Layer == 1) return static_cast<std::uint32_t>((12 * bits / rate + pad) * 4);
  const std::uint64_t slotsPerBit = header.Layer == 3 && header.Version != MpegVersion::Mpeg1 ? 72 : 144;
  // At 128 kbit/s and 44100 Hz, 144 * 128000 / 44100 is cut to 417, or 418 with padding.
  return static_cast<std::uint32_t>(slotsPerBit * bits / rate + pad);
}

std::uint32_t FrameLength(const FrameHeader& header) {
  // A free-format header does not state its bitrate, so the length has to come from FrameLengthAt
  // with a rate found elsewhere.
  return header.Bitrate == 0 ? 0 : FrameLengthAt(header, static_cast<std::uint32_t>(header.Bitrate) * 1000);
}

// The layer is not checked here; the result means something only for Layer III, so callers test
// that first.
int SideInfoLength(const FrameHeader& header) {
  const bool mono = header.Mode == ChannelMode::Mono;
  if (header.Version == MpegVersion::Mpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

std::string_view VersionName(MpegVersion version) {
  switch (version) {
    case MpegVersion::Mpeg1: return "MPEG-1";
    case MpegVersion::Mpeg2: return "MPEG-2";
    case MpegVersion::Mpeg25: return "MPEG-2.5";
  }
  return "";
}

// Any value other than 1 or 2 is named "III".
std::string_view LayerName(int layer) { return layer == 1 ? "I" : layer == 2 ? "II" : "III"; }

std::string_view ModeName(ChannelMode mode) {
  switch (mode) {
    case ChannelMode::Stereo: return "stereo";
    case ChannelMode::JointStereo: return "joint stereo";
    case ChannelMode::DualChannel: return "dual channel";
    case ChannelMode::Mono: return "mono";
  }
  return "";
}

std::string_view EmphasisName(int emphasis) {
  static constexpr std::string_view kNames[4] = {"none", "50/15 us", "reserved", "CCITT J.17"};
  // The mask keeps the index inside the four names for any int.
  return kNames[emphasis & 3];
}

std::string ModeExtensionText(const FrameHeader& header) {
  if (header.Mode != ChannelMode::JointStereo) return "unused";
  // Layer III reads the two bits as separate switches, so 2 is "intensity off, M/S on". The other
  // layers read them as the first shared band, so 1 is "bands 8 to 31".
  if (header.Layer == 3)
    return std::string("intensity ") + ((header.ModeExtension & 1) ? "on" : "off") + ", M/S " +
           ((header.ModeExtension & 2) ? "on" : "off");
  return "bands " + std::to_string(4 + 4 * header.ModeExtension) + " to 31";
}

std::string Describe(const FrameHeader& header) {
  return std::string(VersionName(header.Version)) + " Layer " + std::string(LayerName(header.Layer)) + ", " +
         (header.Bitrate == 0 ? std::string("free format") : std::to_string(header.Bitrate) + " kbit/s") + ", " +
         std::to_string(header.SampleRate) + " Hz, " + std::string(ModeName(header.Mode));
}

}  // namespace mpegaudio
