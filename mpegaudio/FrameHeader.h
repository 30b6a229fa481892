// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mpegaudio {

enum class MpegVersion : std::uint8_t { Mpeg1, Mpeg2, Mpeg25 };
enum class ChannelMode : std::uint8_t { Stereo, JointStereo, DualChannel, Mono };

// Every field of a four-byte MPEG audio frame header.
struct FrameHeader {
  MpegVersion Version = MpegVersion::Mpeg1;
  int Layer = 3;            // 1 to 3
  bool Protected = false;   // a CRC-16 follows the header
  int BitrateIndex = 0;     // 0: free format
  int Bitrate = 0;          // kbit/s; 0 in free format
  int SampleRate = 0;       // Hz
  bool Padding = false;
  bool Private = false;
  ChannelMode Mode = ChannelMode::Stereo;
  int ModeExtension = 0;
  bool Copyright = false;
  bool Original = false;
  int Emphasis = 0;         // 0 none, 1 50/15 us, 2 reserved, 3 CCITT J.17
};

// The header at the start of bytes when its sync, version, layer, bitrate and sample rate
// are valid; free format (bitrate index 0) is taken, bitrate index 15 is not.
std::optional<FrameHeader> DecodeFrameHeader(std::span<const std::uint8_t> bytes);

// Frames of one stream share version, layer and sample rate.
bool SameStream(const FrameHeader& a, const FrameHeader& b);

int ChannelCount(const FrameHeader& header);
int SamplesPerFrame(const FrameHeader& header);
// One padding slot: 4 bytes in Layer I, else 1.
int SlotLength(const FrameHeader& header);
// The frame's length in bytes by the header's own rule, header included; 0 in free format.
std::uint32_t FrameLength(const FrameHeader& header);
// The length of a free-format frame whose bitrate is freeBitrate bits per second.
std::uint32_t FrameLengthAt(const FrameHeader& header, std::uint32_t freeBitrate);
// Layer III: the side information's length after the header and any CRC.
int SideInfoLength(const FrameHeader& header);

std::string_view VersionName(MpegVersion version);  // "MPEG-1", "MPEG-2", "MPEG-2.5"
std::string_view LayerName(int layer);          // "I", "II", "III"
std::string_view ModeName(ChannelMode mode);    // "stereo", "joint stereo", ...
std::string_view EmphasisName(int emphasis);    // "none", "50/15 us", "reserved", "CCITT J.17"
// The mode extension as its layer reads it: "bands 4 to 31" or "intensity off, M/S on".
std::string ModeExtensionText(const FrameHeader& header);

// "MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo"; "free format" for the bitrate.
std::string Describe(const FrameHeader& header);

}  // namespace mpegaudio
