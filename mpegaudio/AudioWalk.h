// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "EncoderHeader.h"
#include "FrameCrc.h"
#include "FrameHeader.h"

namespace mpegaudio {

// What the walk finds wrong or out of place in the audio; a stable word each (IssueName).
enum class Issue : std::uint8_t {
  CrcMismatch,
  SyncLost,
  Junk,
  TruncatedFrame,
  XingCountMismatch,
  LameCrcMismatch,
  MusicCrcMismatch,
  ReservoirFault,
  StreamChange,
  AudioAfterId3v1,
  TagInAudio,
};
inline constexpr std::size_t kIssueCount = 11;

// "crc-mismatch", "sync-lost", ...
std::string_view IssueName(Issue issue);

// One frame as the walk meets it. Its bytes are [Offset, Offset + Length).
struct WalkedFrame {
  std::uint64_t Index = 0;  // from 0, the encoder header's frame included
  std::uint64_t Offset = 0;
  std::uint32_t Length = 0;          // the bytes present: fewer than declared when truncated
  std::uint32_t DeclaredLength = 0;  // by the header's rule
  FrameHeader Header;
  std::optional<FrameCrc> Crc;
  int MainDataBegin = -1;             // Layer III: bytes back into the reservoir; -1 otherwise
  std::uint32_t ReservoirHeld = 0;    // main data bytes the preceding frames hold
  const EncoderHeader* Encoder = nullptr;  // the first frame's Xing, Info or VBRI header
};

// Bytes between frames: junk, or a tag that stands inside the audio.
enum class GapKind : std::uint8_t { Junk, Id3v2Tag, Id3v1Block };
struct WalkedGap {
  GapKind Kind = GapKind::Junk;
  std::uint64_t Offset = 0;
  std::uint64_t Length = 0;
};

struct AudioIssue {
  Issue Kind = Issue::Junk;
  std::uint64_t Offset = 0;  // of the frame or gap it is about
  std::string Text;
};

// Told of every frame, gap and issue in file order.
class AudioVisitor {
 public:
  virtual ~AudioVisitor() = default;
  virtual void OnFrame(const WalkedFrame&) {}
  virtual void OnGap(const WalkedGap&) {}
  virtual void OnIssue(const AudioIssue&) {}
};

// What the whole walk saw: totals, never the frames themselves.
struct AudioSummary {
  FrameHeader First;
  std::uint64_t FirstOffset = 0;
  std::uint64_t Frames = 0;      // the encoder header's frame included
  std::uint64_t Samples = 0;     // of every frame but the encoder header's
  double Seconds = 0;            // the same samples, each at its frame's rate
  std::uint64_t AudioBytes = 0;  // of those frames
  int MinBitrate = 0;            // kbit/s, over those frames; 0 in free format
  int MaxBitrate = 0;
  std::optional<EncoderHeader> Encoder;
  std::optional<std::uint16_t> ComputedMusicCrc;
  std::array<std::uint64_t, kIssueCount> IssueCounts{};
};

// Walks the audio in [begin, end), begin being its first frame, without keeping frames:
// memory stays the same whatever the length.
AudioSummary WalkAudio(std::span<const std::uint8_t> file, std::uint64_t begin, std::uint64_t end, AudioVisitor& visitor);

}  // namespace mpegaudio
