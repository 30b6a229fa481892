// SPDX-License-Identifier: MIT
// The audio walk over the input from where its audio starts, held to its promises: frames
// and gaps inside the input, in order and apart, every issue at an offset inside it, the
// summary counting what the visitor was told, and the duration ledger's figures finite
// whatever the tags claim. The walk keeps no frame, so its memory stays within libFuzzer's
// malloc limit; the visitor keeps only counts. AddressSanitizer sees any read outside the
// input, which is its own exact-size allocation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <span>
#include <string>

#include "AudioStart.h"
#include "AudioWalk.h"
#include "Checks.h"
#include "DurationLedger.h"

namespace {

using fuzz::Require;

// The longest text an issue needs: two stream descriptions and their words.
constexpr std::size_t kLongestIssueText = 256;

class CheckingVisitor : public mpegaudio::AudioVisitor {
 public:
  CheckingVisitor(std::span<const std::uint8_t> bytes, std::uint64_t begin) : Bytes(bytes), Next(begin) {}

  void OnFrame(const mpegaudio::WalkedFrame& frame) override {
    Require(frame.Index == Frames, "frames are numbered in order");
    Require(frame.Offset >= Next, "frames are in order and apart from what came before");
    Require(frame.Length > 0 && frame.Length <= frame.DeclaredLength, "a frame holds bytes, no more than it declares");
    Require(frame.Offset <= Bytes.size() && frame.Length <= Bytes.size() - frame.Offset, "a frame lies inside the input");
    Require(frame.Header.SampleRate > 0, "a frame has a sample rate");
    Require(frame.MainDataBegin < 512, "the reservoir reaches back 511 bytes at most");
    Next = frame.Offset + frame.Length;
    ++Frames;
  }

  void OnGap(const mpegaudio::WalkedGap& gap) override {
    Require(gap.Offset >= Next, "gaps are in order and apart from what came before");
    Require(gap.Length > 0, "a gap holds bytes");
    Require(gap.Offset <= Bytes.size() && gap.Length <= Bytes.size() - gap.Offset, "a gap lies inside the input");
    Next = gap.Offset + gap.Length;
  }

  void OnIssue(const mpegaudio::AudioIssue& issue) override {
    Require(static_cast<std::size_t>(issue.Kind) < mpegaudio::kIssueCount, "an issue is of a known kind");
    Require(issue.Offset < Bytes.size(), "an issue stands inside the input");
    Require(!issue.Text.empty() && issue.Text.size() <= kLongestIssueText, "an issue says what it is, briefly");
    Require(fuzz::IsValidUtf8(issue.Text), "issues are UTF-8");
    ++Issues;
  }

  std::uint64_t Frames = 0;
  std::uint64_t Issues = 0;

 private:
  std::span<const std::uint8_t> Bytes;
  std::uint64_t Next;
};

// Figures the tags could claim, from the input's first bytes: any 64-bit count at all.
mpegaudio::TagDurations ClaimedDurations(std::span<const std::uint8_t> bytes) {
  mpegaudio::TagDurations tags;
  if (bytes.size() < 17) return tags;
  std::uint64_t tlen = 0;
  std::uint64_t samples = 0;
  std::memcpy(&tlen, bytes.data() + 1, sizeof tlen);
  std::memcpy(&samples, bytes.data() + 9, sizeof samples);
  if (bytes[0] & 1) tags.TlenMilliseconds = tlen;
  if (bytes[0] & 2) {
    tags.SmpbDelay = static_cast<std::uint32_t>(samples >> 32);
    tags.SmpbPadding = static_cast<std::uint32_t>(samples);
    tags.SmpbSamples = samples;
  }
  return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<mpegaudio::AudioStart> start = mpegaudio::FindAudioStart(bytes, 0, size);
  if (!start) return 0;
  Require(start->Offset + 4 <= size, "the audio starts with a header inside the input");

  CheckingVisitor visitor(bytes, start->Offset);
  const mpegaudio::AudioSummary walk = mpegaudio::WalkAudio(bytes, start->Offset, size, visitor);
  Require(walk.Frames == visitor.Frames && walk.Frames > 0, "the summary counts the frames told, the first among them");
  Require(std::accumulate(walk.IssueCounts.begin(), walk.IssueCounts.end(), std::uint64_t{0}) == visitor.Issues,
          "the summary counts the issues told");
  Require(walk.FirstOffset == start->Offset, "the walk's first frame is where the audio starts");
  Require(walk.AudioBytes <= size - start->Offset, "the audio's bytes are within the input");
  Require(walk.MinBitrate <= walk.MaxBitrate, "the bitrates span a range");
  Require(std::isfinite(walk.Seconds) && walk.Seconds >= 0, "the walk's duration is a finite figure");

  const mpegaudio::DurationLedger ledger = mpegaudio::MakeDurationLedger(walk, size, ClaimedDurations(bytes));
  Require(!ledger.Entries.empty() && ledger.Entries.front().Seconds == walk.Seconds, "the frame walk comes first");
  Require(std::isfinite(ledger.AverageBitrate) && ledger.AverageBitrate >= 0, "the average bitrate is a finite figure");
  for (const mpegaudio::LedgerEntry& entry : ledger.Entries) {
    Require(std::isfinite(entry.Seconds) && entry.Seconds >= 0, "every duration is a finite figure");
    const std::string text = mpegaudio::DurationText(entry.Seconds);
    Require(fuzz::IsValidUtf8(text) && text.find('-') == std::string::npos, "every duration has a text, never negative");
  }
  return 0;
}
