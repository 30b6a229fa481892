// SPDX-License-Identifier: MIT
// Files made by the encoders users use, walked and compared with ffprobe and with what the
// encoder was told.
#include <gtest/gtest.h>

#include <cmath>

#include "DurationLedger.h"
#include "EncodedAudio.h"

namespace {

using namespace audiotest;

// One encoder run: the sine it is fed, the command line, and what the walk must then report.
// OutputRate is the rate expected in the frame headers, and it also turns sample counts into
// seconds.
struct EncoderCase {
  const char* Name;
  int InputRate;
  int Channels;
  std::vector<std::string> Command;  // "{in}" and "{out}" stand for the files
  const char* EncoderHeader;         // "Xing", "Info" or "" for none
  mpegaudio::BitrateMode Mode;
  int OutputRate;
  const char* Version;
  int Layer;
  bool Protected;
  // Frames ffprobe leaves out: it takes a stream's first frame only when the next has the
  // same channel mode, and twolame's first joint-stereo frame is followed by stereo ones.
  int LeftOutByFfprobe = 0;
};

void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.Name; }

// Long enough for many frames, and a whole number of seconds, so the sample count is whole at
// every rate used: 176400 at 44100 Hz.
constexpr double kSeconds = 4;

std::vector<EncoderCase> Cases() {
  using M = mpegaudio::BitrateMode;
  const std::string lame = "/usr/bin/lame", two = "/usr/bin/twolame";
  return {
      {"LameCbr", 44100, 2, {lame, "--quiet", "-b", "128", "{in}", "{out}"}, "Info", M::Cbr, 44100, "MPEG-1", 3, false},
      {"LameAbr", 44100, 2, {lame, "--quiet", "--abr", "160", "{in}", "{out}"}, "Xing", M::Abr, 44100, "MPEG-1", 3, false},
      {"LameVbr", 44100, 2, {lame, "--quiet", "-V", "2", "{in}", "{out}"}, "Xing", M::Vbr, 44100, "MPEG-1", 3, false},
      {"LameCbrWithoutTag", 44100, 2, {lame, "--quiet", "-t", "-b", "192", "{in}", "{out}"}, "", M::Cbr, 44100, "MPEG-1", 3, false},
      {"LameVbrWithoutTag", 44100, 2, {lame, "--quiet", "-t", "-V", "5", "{in}", "{out}"}, "", M::Vbr, 44100, "MPEG-1", 3, false},
      {"LameProtected", 44100, 2, {lame, "--quiet", "-p", "-b", "128", "{in}", "{out}"}, "Info", M::Cbr, 44100, "MPEG-1", 3, true},
      {"LameProtectedMono", 48000, 1, {lame, "--quiet", "-p", "-m", "m", "-b", "64", "{in}", "{out}"}, "Info", M::Cbr, 48000, "MPEG-1", 3, true},
      {"LameMpeg2Protected", 22050, 2, {lame, "--quiet", "-p", "-b", "64", "{in}", "{out}"}, "Info", M::Cbr, 22050, "MPEG-2", 3, true},
      {"LameMpeg25Vbr", 8000, 1, {lame, "--quiet", "-V", "6", "{in}", "{out}"}, "Xing", M::Vbr, 8000, "MPEG-2.5", 3, false},
      {"FfmpegInfo", 44100, 2, {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "{in}", "-c:a", "libmp3lame", "-b:a", "96k", "{out}"},
       "Info", M::Cbr, 44100, "MPEG-1", 3, false},
      {"FfmpegVbr", 44100, 2, {"/usr/bin/ffmpeg", "-loglevel", "error", "-i", "{in}", "-c:a", "libmp3lame", "-q:a", "4", "{out}"},
       "Xing", M::Vbr, 44100, "MPEG-1", 3, false},
      // Layer II: each bit allocation table of the CRC's reach.
      {"LayerTwoTableB", 44100, 2, {two, "--quiet", "-p", "-b", "192", "-m", "s", "{in}", "{out}"}, "", M::Cbr, 44100, "MPEG-1", 2, true},
      {"LayerTwoTableA", 44100, 1, {two, "--quiet", "-p", "-b", "64", "-m", "m", "{in}", "{out}"}, "", M::Cbr, 44100, "MPEG-1", 2, true},
      {"LayerTwoTableC", 48000, 2, {two, "--quiet", "-p", "-b", "64", "-m", "s", "{in}", "{out}"}, "", M::Cbr, 48000, "MPEG-1", 2, true},
      {"LayerTwoTableD", 32000, 2, {two, "--quiet", "-p", "-b", "64", "-m", "s", "{in}", "{out}"}, "", M::Cbr, 32000, "MPEG-1", 2, true},
      {"LayerTwoJointStereo", 44100, 2, {two, "--quiet", "-p", "-b", "128", "-m", "j", "{in}", "{out}"}, "", M::Cbr, 44100, "MPEG-1", 2, true, 1},
      {"LayerTwoLowRate", 24000, 2, {two, "--quiet", "-p", "-b", "64", "{in}", "{out}"}, "", M::Cbr, 24000, "MPEG-2", 2, true},
  };
}

class EncodedFileTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(EncodedFileTest, WalkAgreesWithFfprobeAndTheEncoder) {
  const EncoderCase& c = GetParam();
  const testsupport::TempFolder folder;
  const std::string in = MakeSine(folder, "in.wav", c.InputRate, c.Channels, kSeconds);
  const std::string out = folder.Join(c.Layer == 2 ? "out.mp2" : "out.mp3");
  std::vector<std::string> command = c.Command;
  // Only an argument that is exactly a placeholder is replaced; one embedded in a longer argument
  // would reach the encoder unchanged.
  for (std::string& arg : command) arg = arg == "{in}" ? in : arg == "{out}" ? out : arg;
  // An ASSERT inside the helper leaves only the helper. This wrapper ends the test as well, so a
  // failed encoder is not followed by a walk over a missing file.
  ASSERT_NO_FATAL_FAILURE(RunEncoder(command));
  const Bytes file = ReadFile(out);
  // An encoder may put an ID3v2 tag before the audio, so the walk begins behind it, or at 0 when
  // there is none.
  const Walked walked = Walk(file, AfterLeadingTag(file));
  const mpegaudio::AudioSummary& s = walked.Summary;

  EXPECT_EQ(walked.IssueNames(), std::vector<std::string>{});
  EXPECT_EQ(mpegaudio::VersionName(s.First.Version), c.Version);
  EXPECT_EQ(s.First.Layer, c.Layer);
  EXPECT_EQ(s.First.SampleRate, c.OutputRate);
  EXPECT_EQ(s.Encoder ? s.Encoder->Name : "", c.EncoderHeader);
  const mpegaudio::DurationLedger ledger = mpegaudio::MakeDurationLedger(s, file.size(), {});
  EXPECT_EQ(ledger.Mode, c.Mode);

  // The frame that carries the encoder header is walked and counted like the others but holds no
  // audio, and neither ffprobe nor the header's own count includes it.
  const std::uint64_t audioFrames = s.Frames - (s.Encoder ? 1 : 0);
  const ProbeFigures probe = Probe(out);
  EXPECT_EQ(audioFrames, probe.Frames + static_cast<std::uint64_t>(c.LeftOutByFfprobe));
  // For MPEG-1 Layer III at 44100 Hz this is 1152 / 44100, about 0.0261 seconds.
  const double frameSeconds = static_cast<double>(mpegaudio::SamplesPerFrame(s.First)) / c.OutputRate;
  EXPECT_NEAR(s.Seconds, static_cast<double>(audioFrames) * frameSeconds, 1e-9);
  if (s.Encoder) {
    // The tolerance is wider than the one above because ffprobe's figure arrives as rounded
    // decimal text.
    EXPECT_NEAR(s.Seconds, probe.Seconds, 1e-5);  // ffprobe takes the encoder header's count
    ASSERT_TRUE(s.Encoder->Frames);
    EXPECT_EQ(*s.Encoder->Frames, audioFrames);
  }
  if (s.Encoder && s.Encoder->Lame) {
    const mpegaudio::LameTag& lame = *s.Encoder->Lame;
    // Taking off the encoder's delay and padding must give back the input's exact length, 4 *
    // 44100 = 176400 samples, not merely a whole number of frames.
    EXPECT_EQ(s.Samples - static_cast<std::uint64_t>(lame.Delay + lame.Padding),
              static_cast<std::uint64_t>(std::llround(kSeconds * c.OutputRate)));
    // The gapless figure is read with back(), so there must be a second entry; with only one,
    // back() would return a different figure.
    ASSERT_GE(ledger.Entries.size(), 2u);
    EXPECT_NEAR(ledger.Entries.back().Seconds, kSeconds, 1e-9);  // the gapless figure
    // Only a tag that states a music length gives a range to compute the checksum over. A wrong
    // checksum would already have shown as an issue in the empty list checked above.
    if (lame.MusicLength > 0) {
      EXPECT_TRUE(s.ComputedMusicCrc);
    }
  }

  // Counting the checked frames keeps the loop from passing for want of any CRC: a protected file
  // must have one in every frame, an unprotected file in none.
  std::size_t checked = 0;
  for (const mpegaudio::WalkedFrame& frame : walked.Frames)
    if (frame.Crc) {
      ++checked;
      EXPECT_EQ(frame.Crc->Stored, frame.Crc->Computed) << "frame " << frame.Index;
    }
  EXPECT_EQ(checked, c.Protected ? walked.Frames.size() : 0u);
}

// The case name becomes part of the test's name, so GoogleTest needs it unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Encoders, EncodedFileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EncoderCase>& param) { return std::string(param.param.Name); });

// lame --nogap writes each track of a sequence without a tag; each walks whole and the
// frames of both hold all the input.
TEST(EncodedFile, NogapSequenceWalksEachTrackWhole) {
  const testsupport::TempFolder folder;
  const std::string first = MakeSine(folder, "first.wav", 44100, 2, 3);
  const std::string second = MakeSine(folder, "second.wav", 44100, 2, 2);
  // No output is named; the tracks are read back from the inputs' folder with the extension mp3.
  ASSERT_NO_FATAL_FAILURE(RunEncoder({"/usr/bin/lame", "--quiet", "--nogap", first, second}));
  std::uint64_t samples = 0;
  for (const char* name : {"first.mp3", "second.mp3"}) {
    const Bytes file = ReadFile(folder.Join(name));
    const Walked walked = Walk(file);
    EXPECT_EQ(walked.IssueNames(), std::vector<std::string>{}) << name;
    // The frames are compared without taking one off, since no encoder header frame is expected in
    // these tracks.
    EXPECT_EQ(walked.Summary.Frames, Probe(folder.Join(name)).Frames) << name;
    samples += walked.Summary.Samples;
  }
  // Three and two seconds make 220500 samples. The encoder's delay and the filling of last frames
  // may add to that, but less than three frames, so the sum stays below 223956. Only the sum is
  // checked, not each track's share.
  EXPECT_GE(samples, 5u * 44100);
  EXPECT_LT(samples, 5u * 44100 + 3 * 1152);
}

}  // namespace
