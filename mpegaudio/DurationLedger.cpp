// SPDX-License-Identifier: MIT
#include "DurationLedger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mpegaudio {
namespace {

// Gathers the playing times that different kinds of reader would show for one file, from a
// finished walk and the durations in its tags. The walked time is the yardstick: an entry more
// than one frame away from it marks the ledger as disagreeing. Entries whose source is absent are
// left out. The limit here lies below the largest long long, about 9.22e18, so that llround() can
// hold the result.
constexpr double kLongestMilliseconds = 9e18;

BitrateMode ModeOf(const AudioSummary& walk) {
  const std::optional<LameTag>& lame = walk.Encoder ? walk.Encoder->Lame : std::nullopt;
  // Asked first, because the bitrates alone would show such a file as VBR, or as CBR if its frames
  // share one rate.
  if (lame && (lame->VbrMethod == 2 || lame->VbrMethod == 9)) return BitrateMode::Abr;
  return walk.MinBitrate == walk.MaxBitrate ? BitrateMode::Cbr : BitrateMode::Vbr;
}

}  // namespace

std::string_view BitrateModeName(BitrateMode mode) {
  switch (mode) {
    case BitrateMode::Cbr: return "CBR";
    case BitrateMode::Abr: return "ABR";
    case BitrateMode::Vbr: return "VBR";
  }
  return "";
}

std::string DurationText(double seconds) {
  // A tag may claim more milliseconds than a count of them holds; such a length shows as the longest.
  const long long millis = std::llround(std::min(seconds * 1000, kLongestMilliseconds));
  char text[40];
  // 225500 ms gives "3:45.500"; minutes run on past 59, so an hour is "60:00.000".
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", millis / 60000, millis / 1000 % 60, millis % 1000);
  return text;
}

DurationLedger MakeDurationLedger(const AudioSummary& walk, std::uint64_t fileSize, const TagDurations& tags) {
  DurationLedger ledger;
  ledger.Mode = ModeOf(walk);
  // 1,600,000 bytes over 100 seconds make 128 kbit/s.
  if (walk.Seconds > 0) ledger.AverageBitrate = static_cast<double>(walk.AudioBytes) * 8 / walk.Seconds / 1000;
  const double rate = walk.First.SampleRate;
  const double frameSeconds = SamplesPerFrame(walk.First) / rate;
  ledger.Entries.push_back({"frame walk", walk.Seconds, "exact: readers that count every frame"});
  if (walk.Encoder && walk.Encoder->Frames)
    ledger.Entries.push_back({walk.Encoder->Name + " frame count", *walk.Encoder->Frames * frameSeconds,
                              "readers that trust the encoder header without counting frames"});
  if (tags.TlenMilliseconds)
    ledger.Entries.push_back({"TLEN", static_cast<double>(*tags.TlenMilliseconds) / 1000, "readers that take the tag's word"});
  // Free format has a bitrate of 0, which cannot be divided by.
  if (walk.First.Bitrate > 0)
    ledger.Entries.push_back({"bitrate estimate", static_cast<double>(fileSize) * 8 / (walk.First.Bitrate * 1000.0),
                              "readers that divide the file size by the first frame's bitrate"});
  if (walk.Encoder && walk.Encoder->Lame) {
    const LameTag& lame = *walk.Encoder->Lame;
    // Worked out in double, so that a delay and padding larger than the walked samples give a
    // negative number, shown as 0, instead of wrapping around.
    const double samples = static_cast<double>(walk.Samples) - lame.Delay - lame.Padding;
    ledger.Entries.push_back({"gapless (LAME delay and padding)", std::max(0.0, samples) / rate,
                              "gapless players: the frames less the encoder delay and padding"});
  }
  if (tags.SmpbSamples)
    ledger.Entries.push_back({"gapless (iTunSMPB)", static_cast<double>(*tags.SmpbSamples) / rate,
                              "players that read iTunSMPB: its sample count"});
  for (const LedgerEntry& entry : ledger.Entries)
    if (std::fabs(entry.Seconds - walk.Seconds) > frameSeconds) ledger.Disagree = true;
  return ledger;
}

}  // namespace mpegaudio
