// SPDX-License-Identifier: MIT
#include "AudioSummaryNode.h"

#include <cstdio>

namespace taglayout {
namespace {

// Turns the results of an audio walk and its duration ledger into one summary node of no length.
// The figures are formatted once, joined into the readable line that becomes the node's value,
// then added again as child fields; the ledger becomes a nested node with a child for each source,
// adopted last. Every node sits at the same offset, and the ledger must hold at least one entry.
std::string Fixed(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The text of the Lame part wins; a VBRI header without one is named by its kind. Another header
// gives "unknown" just as no header does, so the "encoder header" field can carry a name while
// this one does not.
std::string EncoderText(const mpegaudio::AudioSummary& walk) {
  if (!walk.Encoder) return "unknown";
  if (walk.Encoder->Lame) return walk.Encoder->Lame->Encoder;
  return walk.Encoder->Name == "VBRI" ? "VBRI header writer" : "unknown";
}

// "3:25.182 by the frame walk; the Xing frame count says 3:25.208"
std::string LedgerText(const mpegaudio::DurationLedger& ledger) {
  std::string text = mpegaudio::DurationText(ledger.Entries[0].Seconds);
  if (!ledger.Disagree) return text + ", every source agrees";
  for (std::size_t i = 1; i < ledger.Entries.size(); ++i)
    text += "; " + ledger.Entries[i].Source + " " + mpegaudio::DurationText(ledger.Entries[i].Seconds);
  return text;
}

}  // namespace

Draft LayOutAudioSummary(LayoutStore& store, std::uint64_t offset, const mpegaudio::AudioSummary& walk,
                         const mpegaudio::DurationLedger& ledger) {
  const mpegaudio::FrameHeader& h = walk.First;
  const std::string mode(mpegaudio::BitrateModeName(ledger.Mode));
  const std::string average = Fixed(ledger.AverageBitrate, 1);
  // The walk counts the frame that carries the encoder header, and it is left out here: 7850
  // walked frames with a header show as 7849. The count is unsigned, so a walk with an encoder
  // must have counted at least one frame.
  const std::uint64_t audioFrames = walk.Frames - (walk.Encoder ? 1 : 0);
  const std::string line = std::string(mpegaudio::VersionName(h.Version)) + " Layer " +
                           std::string(mpegaudio::LayerName(h.Layer)) + ", " + std::string(mpegaudio::ModeName(h.Mode)) +
                           ", " + std::to_string(h.SampleRate) + " Hz, " + mode + " " + average + " kbit/s, " +
                           std::to_string(audioFrames) + " frames, " + LedgerText(ledger) + "; encoder " + EncoderText(walk);
  Draft summary(store, NodeKind::Field, "summary", offset, 0, line);
  const auto figure = [&](std::string_view label, const std::string& value) { summary.Add(NodeKind::Field, label, offset, 0, value); };
  figure("version", std::string(mpegaudio::VersionName(h.Version)));
  figure("layer", std::string(mpegaudio::LayerName(h.Layer)));
  figure("channel mode", std::string(mpegaudio::ModeName(h.Mode)));
  figure("sample rate", std::to_string(h.SampleRate));
  figure("bitrate mode", mode);
  figure("average bitrate", average);
  figure("frames", std::to_string(audioFrames));
  figure("samples", std::to_string(walk.Samples));
  figure("encoder header", walk.Encoder ? walk.Encoder->Name : "none");
  figure("encoder", EncoderText(walk));
  if (walk.Encoder && walk.Encoder->Lame) {
    figure("encoder delay", std::to_string(walk.Encoder->Lame->Delay));
    figure("encoder padding", std::to_string(walk.Encoder->Lame->Padding));
  }
  Draft durations(store, NodeKind::Field, "duration ledger", offset, 0, LedgerText(ledger));
  for (const mpegaudio::LedgerEntry& entry : ledger.Entries) {
    const std::size_t index = durations.Add(NodeKind::Field, entry.Source, offset, 0, Fixed(entry.Seconds, 6));
    Draft method(store, NodeKind::Field, "method", offset, 0, entry.Method);
    // Add gives back an index, not a draft, so the method goes straight into that child's node.
    durations.Node.Children[index].Children.push_back(std::move(method.Node));
  }
  summary.Adopt(std::move(durations));
  return summary;
}

}  // namespace taglayout
