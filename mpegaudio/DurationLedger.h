// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioWalk.h"

namespace mpegaudio {

// Figures the caller reads from the tags: TLEN and iTunSMPB.
struct TagDurations {
  std::optional<std::uint64_t> TlenMilliseconds;
  // iTunSMPB: encoder delay, padding and the original sample count.
  std::optional<std::uint32_t> SmpbDelay;
  std::optional<std::uint32_t> SmpbPadding;
  std::optional<std::uint64_t> SmpbSamples;
};

// One way to tell the duration, and who tells it that way.
struct LedgerEntry {
  std::string Source;   // "frame walk", "Xing header", ...
  double Seconds = 0;
  std::string Method;   // which readers take this figure
};

enum class BitrateMode : std::uint8_t { Cbr, Abr, Vbr };

// The audio's duration as each source gives it, and its bitrate.
struct DurationLedger {
  std::vector<LedgerEntry> Entries;  // the frame walk first
  BitrateMode Mode = BitrateMode::Cbr;
  double AverageBitrate = 0;         // kbit/s, from the walk
  bool Disagree = false;             // two entries differ by more than a frame
};

// The ledger for a walk over a file of fileSize bytes.
DurationLedger MakeDurationLedger(const AudioSummary& walk, std::uint64_t fileSize, const TagDurations& tags);

std::string_view BitrateModeName(BitrateMode mode);  // "CBR", "ABR", "VBR"

// "3:25.182" for 205.182 seconds.
std::string DurationText(double seconds);

}  // namespace mpegaudio
