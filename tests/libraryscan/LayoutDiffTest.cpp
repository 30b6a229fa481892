// SPDX-License-Identifier: MIT
#include "LayoutDiff.h"

#include <gtest/gtest.h>

#include <string>

#include "LayoutImages.h"

namespace {

using namespace layouttest;
using libraryscan::PartState;

Bytes Latin1(std::string_view text) { return Join({{0x00}, Text(text)}); }

// count MPEG-1 Layer III frames of 128 kbit/s at 44100 Hz: 417 bytes each, 1152 samples.
Bytes Audio(std::size_t count, std::uint8_t filler = 0x11) {
  // The header is 4 bytes and the filler 413, which makes the 417. The default filler holds no
  // 0xFF, so no false frame start appears inside a frame.
  Bytes audio;
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes frame = Join({{0xFF, 0xFB, 0x90, 0x00}, Bytes(413, filler)});
    audio.insert(audio.end(), frame.begin(), frame.end());
  }
  return audio;
}

// Handed to DiffText for showing text; it changes nothing, so the tests can search for the plain
// words.
std::string Shown(std::string_view text) { return std::string(text); }

// The text must end in a newline, whose index is end. For "a\nbc\n" end is 4 and the newline
// before it is at 1, so 2 characters from index 2 give "bc". With a single line rfind gives npos;
// npos + 1 wraps to 0 and the length comes out as end, so the whole line is returned.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() - 1;
  return text.substr(text.rfind('\n', end - 1) + 1, end - text.rfind('\n', end - 1) - 1);
}

// The files differ in the title alone. "Other" is one byte longer than "Song", which moves
// everything behind it and shows that parts are matched by name and not by offset.
TEST(LayoutDiff, RetaggedCopyIsSameAudioDifferentTags) {
  const Bytes a = Join({Tag(3, Join({Frame("TIT2", Latin1("Song")), Frame("TPE1", Latin1("Band"))})), Audio(10)});
  const Bytes b = Join({Tag(3, Join({Frame("TIT2", Latin1("Other")), Frame("TPE1", Latin1("Band"))})), Audio(10)});
  const auto layoutA = LayOutImage(a);
  const auto layoutB = LayOutImage(b);
  const libraryscan::LayoutDiff diff = libraryscan::DiffLayouts(layoutA, layoutB);
  EXPECT_TRUE(diff.SameAudio());
  EXPECT_FALSE(diff.SameTags());
  EXPECT_EQ(diff.AudioA.Frames, 10u);
  // 10 * 1152 samples at 44100 Hz are 261.2 ms, which integer division cuts to 261.
  EXPECT_EQ(diff.AudioA.Milliseconds(), 10u * 1152 * 1000 / 44100);
  const auto title = std::find_if(diff.Parts.begin(), diff.Parts.end(), [](const auto& p) { return p.Name == "id3v2 TIT2"; });
  ASSERT_NE(title, diff.Parts.end());
  EXPECT_EQ(title->State, PartState::Different);
  const auto text = std::find_if(title->Fields.begin(), title->Fields.end(), [](const auto& f) { return f.Label == "text"; });
  ASSERT_NE(text, title->Fields.end());
  EXPECT_EQ(text->A.Value, "Song");
  EXPECT_EQ(text->B.Value, "Other");
  // Counted from the start of the text, not of the frame body: 'S' and 'O' differ at once, while
  // the encoding byte before them is equal.
  EXPECT_EQ(text->FirstDifferentByte, 0u);
  const auto artist = std::find_if(diff.Parts.begin(), diff.Parts.end(), [](const auto& p) { return p.Name == "id3v2 TPE1"; });
  ASSERT_NE(artist, diff.Parts.end());
  // Moved by the longer title, and still the same bytes.
  EXPECT_EQ(artist->State, PartState::Same);
  EXPECT_NE(artist->A.Offset, artist->B.Offset);
  EXPECT_EQ(LastLine(libraryscan::DiffText(diff, Shown)), "same audio, different tags");
}

// A repeated frame is named by its occurrence: the first TXXX has no suffix and the second is
// TXXX:2. The first ones pair up as the same, and A's second has no partner in B.
TEST(LayoutDiff, FramesOnlyInOneAndRepeatedFramesByTheirPlace) {
  const Bytes a = Join({Tag(3, Join({Frame("TXXX", Latin1("one")), Frame("TXXX", Latin1("two")),
                                     Frame("TALB", Latin1("X"))})), Audio(3)});
  const Bytes b = Join({Tag(3, Join({Frame("TXXX", Latin1("one")), Frame("TCON", Latin1("Rock"))})), Audio(3)});
  const auto layoutA = LayOutImage(a);
  const auto layoutB = LayOutImage(b);
  const libraryscan::LayoutDiff diff = libraryscan::DiffLayouts(layoutA, layoutB);
  std::map<std::string, PartState> states;
  for (const auto& part : diff.Parts) states[part.Name] = part.State;
  EXPECT_EQ(states["id3v2 TXXX"], PartState::Same);
  EXPECT_EQ(states["id3v2 TXXX:2"], PartState::OnlyInA);
  EXPECT_EQ(states["id3v2 TALB"], PartState::OnlyInA);
  EXPECT_EQ(states["id3v2 TCON"], PartState::OnlyInB);
  const std::string text = libraryscan::DiffText(diff, Shown);
  EXPECT_NE(text.find("only in A: id3v2 TXXX:2 at "), std::string::npos) << text;
  EXPECT_NE(text.find("only in B: id3v2 TCON at "), std::string::npos) << text;
}

TEST(LayoutDiff, AudioDiffersByOneByteOrByItsFrames) {
  const Bytes tag = Tag(3, Frame("TIT2", Latin1("Song")));
  // Kept alive: a layout views into its bytes.
  const Bytes baseImage = Join({tag, Audio(5)});
  Bytes changedImage = baseImage;
  // Flips the lowest bit of the last filler byte, 0x11 to 0x10. The frame headers stay intact, so
  // both files still count 5 frames and just the content tells them apart.
  changedImage.back() ^= 1;
  const Bytes longerImage = Join({tag, Audio(6)});
  // A copy in its own buffer, so equality has to come from the bytes and not from a shared
  // address.
  const Bytes sameImage = baseImage;
  const auto base = LayOutImage(baseImage);
  const auto oneByte = LayOutImage(changedImage);
  const auto longer = LayOutImage(longerImage);
  const auto same = LayOutImage(sameImage);

  const auto byByte = libraryscan::DiffLayouts(base, oneByte);
  EXPECT_FALSE(byByte.SameAudio());
  EXPECT_EQ(byByte.AudioA.Frames, byByte.AudioB.Frames);
  EXPECT_EQ(LastLine(libraryscan::DiffText(byByte, Shown)), "different audio, same tags");
  // The longer file begins with the same 5 frames, so comparing the common part alone would call
  // them equal.
  const auto byFrames = libraryscan::DiffLayouts(base, longer);
  EXPECT_EQ(byFrames.AudioB.Frames, 6u);
  EXPECT_FALSE(byFrames.SameAudio());
  EXPECT_EQ(LastLine(libraryscan::DiffText(libraryscan::DiffLayouts(base, same), Shown)), "same audio, same tags");
}

// 600 zero bytes hold neither a tag nor a frame start. Audio or tags present in one file alone
// must count as different.
TEST(LayoutDiff, FileWithoutAudioOrTags) {
  const Bytes emptyImage(600, 0x00);
  const Bytes taggedImage = Join({Tag(3, Frame("TIT2", Latin1("Song"))), Audio(2)});
  const auto empty = LayOutImage(emptyImage);
  const auto tagged = LayOutImage(taggedImage);
  const auto diff = libraryscan::DiffLayouts(empty, tagged);
  EXPECT_FALSE(diff.AudioA.Present);
  EXPECT_FALSE(diff.SameAudio());
  EXPECT_FALSE(diff.SameTags());
  EXPECT_NE(libraryscan::DiffText(diff, Shown).find("audio A:   no audio"), std::string::npos);
}

}  // namespace
