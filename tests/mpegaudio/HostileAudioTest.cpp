// SPDX-License-Identifier: MIT
// Encoded files cut at every length through their encoder header and mutated at random:
// every frame and gap the walk gives lies inside the audio, in order, and covers it.
#include <gtest/gtest.h>

#include <random>

#include "EncodedAudio.h"

namespace {

using namespace audiotest;

// Frames and gaps, in file order, tile [start, end) exactly.
void ExpectTiled(const Bytes& file, std::size_t end, const std::string& where) {
  const std::optional<mpegaudio::AudioStart> start = mpegaudio::FindAudioStart(file, 0, end);
  if (!start || !start->Confirmed) return;
  Walked walked;
  Collector collector(walked);
  walked.Summary = mpegaudio::WalkAudio(std::span(file).first(end), start->Offset, end, collector);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
  for (const mpegaudio::WalkedFrame& frame : walked.Frames) pieces.emplace_back(frame.Offset, frame.Length);
  for (const mpegaudio::WalkedGap& gap : walked.Gaps) pieces.emplace_back(gap.Offset, gap.Length);
  std::sort(pieces.begin(), pieces.end());
  std::uint64_t at = start->Offset;
  for (const auto& [offset, length] : pieces) {
    ASSERT_EQ(offset, at) << where;
    ASSERT_GT(length, 0u) << where;
    at += length;
  }
  EXPECT_EQ(at, end) << where;
}

Bytes EncodeVbr(const testsupport::TempFolder& folder) {
  const std::string in = MakeSine(folder, "in.wav", 44100, 2, 1);
  RunEncoder({"/usr/bin/lame", "--quiet", "-p", "-V", "2", in, folder.Join("out.mp3")});
  return ReadFile(folder.Join("out.mp3"));
}

TEST(HostileAudio, CutAtEveryLengthThroughTheFirstFrames) {
  const testsupport::TempFolder folder;
  const Bytes file = EncodeVbr(folder);
  ASSERT_GT(file.size(), 3000u);
  for (std::size_t end = 0; end < 3000; ++end) ExpectTiled(file, end, "cut at " + std::to_string(end));
}

TEST(HostileAudio, RandomBytesChangedKeepTheWalkInsideTheAudio) {
  const testsupport::TempFolder folder;
  const Bytes original = EncodeVbr(folder);
  std::mt19937 random(20);
  for (int round = 0; round < 300; ++round) {
    Bytes file = original;
    for (int i = 0; i < 1 + round % 20; ++i) {
      const std::size_t at = random() % file.size();
      file[at] = round % 3 == 0 ? 0xFF : static_cast<std::uint8_t>(random());
    }
    ExpectTiled(file, file.size(), "round " + std::to_string(round));
  }
}

// A walk begun off any frame, in bytes of false free-format headers and junk, ends.
TEST(HostileAudio, WalkBegunAnywhereInFalseSyncsEnds) {
  Bytes noise;
  for (int i = 0; i < 50000; ++i) noise.insert(noise.end(), {0xFF, 0xFB, static_cast<std::uint8_t>(i % 3 ? 0x00 : 0x04), 0x00, 0x55});
  Walked walked;
  Collector collector(walked);
  mpegaudio::WalkAudio(noise, 1, noise.size(), collector);
  std::uint64_t covered = 0;
  for (const mpegaudio::WalkedFrame& frame : walked.Frames) covered += frame.Length;
  for (const mpegaudio::WalkedGap& gap : walked.Gaps) covered += gap.Length;
  EXPECT_EQ(covered, noise.size() - 1);
}

}  // namespace
