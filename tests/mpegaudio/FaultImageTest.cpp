// SPDX-License-Identifier: MIT
// Each fault put into an encoded file or a built image, and what the walk says of it.
#include <gtest/gtest.h>

#include <functional>

#include "DurationLedger.h"
#include "EncodedAudio.h"
#include "FrameHeader.h"
#include "MpegFrames.h"

namespace {

using namespace audiotest;

// A frame of the given header whose side information and data are zero: a reservoir of 0.
constexpr auto Frame = testsupport::MpegFrame;
// The length follows from the header: 144 * 128000 / 44100 is 417.96, cut to 417 as the padding
// bit is clear. A different length would put the next header where the walk does not expect it.
const Bytes kMpeg1 = Frame(0xFB, 0x90, 0x00, 417);   // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo
// Here the factor is 72: 72 * 64000 / 22050 is 208.98, cut to 208.
const Bytes kMpeg2 = Frame(0xF3, 0x80, 0x00, 208);   // MPEG-2 Layer III, 64 kbit/s, 22050 Hz, stereo
// A free-format header states no bitrate, so the 600 bytes can be learned only from the distance
// to the next header.
const Bytes kFree = Frame(0xFB, 0x00, 0x00, 600);    // MPEG-1 Layer III, free format

Bytes Repeat(const Bytes& frame, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The view ends before the literal's closing NUL, so Text("TAG") is exactly three bytes.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An image with the names of its issues in the order they are reported. Frames includes a frame
// cut short at the end: three whole ones and a cut one count as 4.
struct ImageCase {
  const char* Name;
  Bytes Image;
  std::vector<std::string> Issues;
  std::uint64_t Frames;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.Name; }

class BuiltImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(BuiltImageTest, GivesTheIssuesAndFrames) {
  // Walk also expects a confirmed start, so every image has to open with frames that follow one
  // another.
  const Walked walked = Walk(GetParam().Image);
  EXPECT_EQ(walked.IssueNames(), GetParam().Issues);
  EXPECT_EQ(walked.Summary.Frames, GetParam().Frames);
}

// 3 + 125 bytes make the 128 of an ID3v1 tag.
Bytes Id3v1Block() { return Join({Text("TAG"), Bytes(125, 0)}); }
// The size byte 11 counts what follows the 10-byte header: a TIT2 frame header of 10 bytes and one
// byte of content. The whole tag is 21 bytes.
Bytes Id3v2Tag() { return Join({Text("ID3"), {3, 0, 0, 0, 0, 0, 11}, Text("TIT2"), {0, 0, 0, 1, 0, 0, 0}}); }

// In the last case the junk holds a valid header at its second byte. The frame it claims would end
// 417 bytes on, inside a real frame's zero data, so no header follows and the six bytes stay junk.
INSTANTIATE_TEST_SUITE_P(
    Images, BuiltImageTest,
    ::testing::Values(
        ImageCase{"CleanStream", Repeat(kMpeg1, 5), {}, 5},
        ImageCase{"FreeFormatMeasuredBySync", Repeat(kFree, 4), {}, 4},
        ImageCase{"StreamChangesMidway", Join({Repeat(kMpeg1, 3), Repeat(kMpeg2, 3)}), {"stream-change"}, 6},
        ImageCase{"JunkBetweenFrames", Join({Repeat(kMpeg1, 3), Bytes(50, 0x55), Repeat(kMpeg1, 3)}), {"sync-lost", "junk"}, 6},
        ImageCase{"JunkToTheEnd", Join({Repeat(kMpeg1, 3), Bytes(50, 0x55)}), {"sync-lost", "junk"}, 3},
        ImageCase{"CutLastFrame", Join({Repeat(kMpeg1, 3), Bytes(kMpeg1.begin(), kMpeg1.begin() + 100)}), {"truncated-frame"}, 4},
        ImageCase{"AudioAfterId3v1", Join({Repeat(kMpeg1, 3), Id3v1Block(), Repeat(kMpeg1, 3)}), {"audio-after-id3v1"}, 6},
        ImageCase{"Id3v2TagInsideTheAudio", Join({Repeat(kMpeg1, 3), Id3v2Tag(), Repeat(kMpeg1, 3)}), {"tag-in-audio"}, 6},
        ImageCase{"FalseSyncInJunkIsNotTaken", Join({Repeat(kMpeg1, 3), {0x11, 0xFF, 0xFB, 0x90, 0x00, 0x22}, Repeat(kMpeg1, 3)}),
                  {"sync-lost", "junk"}, 6}),
    [](const ::testing::TestParamInfo<ImageCase>& param) { return std::string(param.param.Name); });

TEST(BuiltImage, TagInsideTheAudioIsAGapOfItsLength) {
  const Walked walked = Walk(Join({Repeat(kMpeg1, 3), Id3v2Tag(), Repeat(kMpeg1, 3)}));
  ASSERT_EQ(walked.Gaps.size(), 1u);
  EXPECT_EQ(walked.Gaps[0].Kind, mpegaudio::GapKind::Id3v2Tag);
  EXPECT_EQ(walked.Gaps[0].Offset, 3u * 417);
  EXPECT_EQ(walked.Gaps[0].Length, 21u);
}

// A first frame holding a VBRI header that counts frames frames after it.
Bytes VbriFrame(std::uint8_t frames) {
  // Starting from a copy of a plain frame keeps the header and the length of 417, so the frames
  // behind it are found as usual.
  Bytes frame = kMpeg1;
  const Bytes vbri = Join({Text("VBRI"), {0, 1, 0x02, 0x40, 0, 75},  // version, delay 576, quality
                           {0, 0, 0x08, 0x25, 0, 0, 0, frames},     // bytes, frames
                           {0, 2, 0, 1, 0, 2, 0, 2},                // TOC: 2 entries of 2 bytes, scale 1
                           {0x01, 0xA1, 0x01, 0xA1}});
  // The block goes after the 4-byte header and 32 bytes of side information. Its 30 bytes end at
  // 66, well inside the frame. The byte count in it, 0x0825, is 2085, which is five frames of 417.
  std::copy(vbri.begin(), vbri.end(), frame.begin() + 36);
  return frame;
}

TEST(BuiltImage, VbriHeaderIsReadAndItsCountChecked) {
  const Walked agrees = Walk(Join({VbriFrame(4), Repeat(kMpeg1, 4)}));
  ASSERT_TRUE(agrees.Summary.Encoder);
  EXPECT_EQ(agrees.Summary.Encoder->Name, "VBRI");
  EXPECT_EQ(agrees.Summary.Encoder->VbriDelay, 576);
  EXPECT_EQ(agrees.Summary.Encoder->Frames, 4u);
  EXPECT_EQ(agrees.Summary.Encoder->Fields.back().Name, "TOC");
  EXPECT_EQ(agrees.IssueNames(), std::vector<std::string>{});
  // The header now claims nine frames while four follow it. The issue has the same name as for a
  // Xing header.
  EXPECT_EQ(Walk(Join({VbriFrame(9), Repeat(kMpeg1, 4)})).IssueNames(), std::vector<std::string>{"xing-count-mismatch"});
}

// A VBRI table whose entries claim more than the frame holds is not read past it.
TEST(BuiltImage, VbriTableLargerThanTheFrameIsLeftOut) {
  Bytes first = VbriFrame(4);
  // Bytes 18 to 21 of the block hold the number of entries and the scale. All ones claim 65535
  // entries of 2 bytes, 131070 bytes in a frame of 417.
  first[36 + 18] = first[36 + 19] = first[36 + 20] = first[36 + 21] = 0xFF;
  const Walked walked = Walk(Join({first, Repeat(kMpeg1, 4)}));
  ASSERT_TRUE(walked.Summary.Encoder);
  // The table would be the last field, as in the test above; the last one now is the field read
  // just before it.
  EXPECT_EQ(walked.Summary.Encoder->Fields.back().Name, "frames per TOC entry");
}

// A TLEN frame may hold any 64-bit count of milliseconds.
TEST(BuiltImage, TagLengthPastAnyCountOfMillisecondsShowsAsTheLongest) {
  const Walked walked = Walk(Repeat(kMpeg1, 3));
  mpegaudio::TagDurations tags;
  tags.TlenMilliseconds = UINT64_MAX;
  const mpegaudio::DurationLedger ledger = mpegaudio::MakeDurationLedger(walked.Summary, 3 * 417, tags);
  ASSERT_EQ(ledger.Entries[1].Source, "TLEN");
  // UINT64_MAX milliseconds are about 1.8e16 seconds. The text shows 1.5e14 minutes, or 9e15
  // seconds, so the figure is capped there.
  EXPECT_EQ(mpegaudio::DurationText(ledger.Entries[1].Seconds), "150000000000000:00.000");
  EXPECT_TRUE(ledger.Disagree);
  // An ordinary length is untouched by the cap: 205.182 is 3 * 60 + 25.182.
  EXPECT_EQ(mpegaudio::DurationText(205.182), "3:25.182");
}

TEST(AudioStart, NeedsTwoFramesToConfirmIt) {
  const Bytes single = Join({Bytes(7, 0), kMpeg1});
  const std::optional<mpegaudio::AudioStart> alone = mpegaudio::FindAudioStart(single, 0, single.size());
  ASSERT_TRUE(alone);
  // The only frame ends with the data, so no second header can confirm it. It is still returned,
  // marked as unconfirmed.
  EXPECT_FALSE(alone->Confirmed);
  EXPECT_EQ(alone->Offset, 7u);
  // A false sync in front of real frames: the confirmed start wins.
  const Bytes falseSync = Join({{0xFF, 0xFB, 0x50, 0x00}, Bytes(20, 0), Repeat(kMpeg1, 3)});
  const std::optional<mpegaudio::AudioStart> real = mpegaudio::FindAudioStart(falseSync, 0, falseSync.size());
  ASSERT_TRUE(real);
  EXPECT_TRUE(real->Confirmed);
  // The false header claims a frame of 208 bytes, and offset 208 lies in the zero data of the
  // first real frame. The real start is behind the 4 + 20 bytes in front.
  EXPECT_EQ(real->Offset, 24u);
  const Bytes none(5000, 0x55);
  // Without a single 0xFF there is not even an unconfirmed start, so the result is empty.
  EXPECT_FALSE(mpegaudio::FindAudioStart(none, 0, none.size()));
}

// Bytes full of false syncs, each the header of a frame that no other follows, and
// free-format headers too far apart to measure: the search ends, unconfirmed.
TEST(AudioStart, FalseSyncsEverywhereEndUnconfirmed) {
  Bytes noise;
  // Each header claims 417 bytes, and 417 leaves 4 when divided by the pattern's 7, so the next
  // header would have to begin at the 0x01 byte and never does.
  for (int i = 0; i < 250000; ++i) noise.insert(noise.end(), {0xFF, 0xFB, 0x90, 0x00, 0x01, 0x02, 0x03});
  Bytes farApart;
  for (int i = 0; i < 200; ++i) {
    farApart.insert(farApart.end(), {0xFF, 0xFB, 0x00, 0x00});
    farApart.resize(farApart.size() + 20000, 0);
  }
  for (const Bytes& bytes : {noise, farApart}) {
    const std::optional<mpegaudio::AudioStart> start = mpegaudio::FindAudioStart(bytes, 0, bytes.size());
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->Confirmed);
    // With nothing confirmed, the first candidate is the one returned.
    EXPECT_EQ(start->Offset, 0u);
  }
}

// A fault put into a file that lame made: the issues the walk gives, in order.
struct FaultCase {
  const char* Name;
  std::vector<std::string> Lame;  // the encoder's options
  // Changes the file's bytes in place; the clean walk gives it the frame offsets to aim at.
  std::function<void(Bytes&, const Walked&)> Fault;
  std::vector<std::string> Issues;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }

class EncodedFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(EncodedFaultTest, IsFoundAndNamed) {
  const FaultCase& c = GetParam();
  const testsupport::TempFolder folder;
  const std::string in = MakeSine(folder, "in.wav", 44100, 2, 2);
  std::vector<std::string> command{"/usr/bin/lame", "--quiet"};
  command.insert(command.end(), c.Lame.begin(), c.Lame.end());
  command.insert(command.end(), {in, folder.Join("out.mp3")});
  ASSERT_NO_FATAL_FAILURE(RunEncoder(command));
  Bytes file = ReadFile(folder.Join("out.mp3"));
  const Walked clean = Walk(file);
  // The file must walk without issues first, or those found later could not be put down to the
  // fault.
  ASSERT_EQ(clean.IssueNames(), std::vector<std::string>{});
  c.Fault(file, clean);
  EXPECT_EQ(Walk(file).IssueNames(), c.Issues);
}

// The frame at index, as the clean walk found it.
const mpegaudio::WalkedFrame& At(const Walked& walked, std::size_t index) { return walked.Frames.at(index); }

// The option -t leaves out the encoder's tag and -p adds a CRC to each frame. With a CRC the side
// information begins at byte 6 and ends at 38, so a flip at 26 is covered and one at 100 is not.
// In the tagged files byte 47 is the low byte of the Xing frame count and byte 166 the lowpass;
// the tag's own checksum covers both.
INSTANTIATE_TEST_SUITE_P(
    Faults, EncodedFaultTest,
    ::testing::Values(
        FaultCase{"CutLastFrame", {"-t", "-b", "128"}, [](Bytes& f, const Walked&) { f.resize(f.size() - 100); }, {"truncated-frame"}},
        FaultCase{"CutLastFrameUnderTheMusicCrc", {"-b", "128"}, [](Bytes& f, const Walked&) { f.resize(f.size() - 100); },
                  {"truncated-frame", "music-crc-mismatch"}},
        FaultCase{"FlipSideInformationUnderTheCrc", {"-t", "-p", "-b", "128"},
                  [](Bytes& f, const Walked& w) { f[At(w, 5).Offset + 6 + 20] ^= 0x10; }, {"crc-mismatch"}},
        FaultCase{"FlipHeaderBitUnderTheCrc", {"-t", "-p", "-b", "128"},
                  [](Bytes& f, const Walked& w) { f[At(w, 5).Offset + 3] ^= 0x08; }, {"crc-mismatch"}},
        FaultCase{"FlipMainDataOutsideTheCrc", {"-t", "-p", "-b", "128"},
                  [](Bytes& f, const Walked& w) { f[At(w, 5).Offset + 100] ^= 0x10; }, {}},
        FaultCase{"InsertJunk", {"-t", "-b", "128"},
                  [](Bytes& f, const Walked& w) {
                    // The 37 bytes go in exactly where frame 10 began, so the frames before and
                    // after stay whole and only the gap is reported.
                    f.insert(f.begin() + static_cast<std::ptrdiff_t>(At(w, 10).Offset), 37, 0x20);
                  },
                  {"sync-lost", "junk"}},
        FaultCase{"ChangeTheXingCount", {"-V", "2"}, [](Bytes& f, const Walked&) { f[47] += 5; },
                  {"lame-crc-mismatch", "xing-count-mismatch"}},
        FaultCase{"ChangeTheLowpassUnderTheTagCrc", {"-V", "2"}, [](Bytes& f, const Walked&) { f[166] ^= 1; }, {"lame-crc-mismatch"}},
        FaultCase{"FlipTheMusic", {"-V", "2"}, [](Bytes& f, const Walked& w) { f[At(w, 20).Offset + 200] ^= 1; },
                  {"music-crc-mismatch"}},
        FaultCase{"ReservoirBeforeTheStart", {"-t", "-b", "128"},
                  [](Bytes& f, const Walked&) { f[4] = 0xFF; }, {"reservoir-fault"}},
        FaultCase{"ReservoirPastWhatWasThere", {"-t", "-b", "128"},
                  [](Bytes& f, const Walked& w) {
                    // Frame 1 may reach back 413 bytes at most: frame 0's data.
                    f[At(w, 1).Offset + 4] = 0xFF;
                    // The reach back is a 9-bit number: all of byte 4 and the top bit of byte 5.
                    // With every bit set it is 511 bytes, more than the whole of frame 0.
                    f[At(w, 1).Offset + 5] |= 0x80;
                  },
                  {"reservoir-fault"}}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.Name); });

}  // namespace
