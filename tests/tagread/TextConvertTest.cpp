// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Latin1Text.h"
#include "TextConvert.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// U+FFFD in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

// Joins count copies of text; a count of zero or less gives an empty string. Repeat(kReplacement,
// 3) is the nine bytes expected when three markers follow one another.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The same joining for raw bytes. RepeatBytes({0xC3, 0xA9}, 5) gives ten bytes, so a two-byte
// pattern runs on past one eight-byte step of the validity check.
Bytes RepeatBytes(const Bytes& bytes, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// Takes first by value, so the append works on the function's own copy and a caller's vector stays
// as it was.
Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// ---- DecodeUtf16 -------------------------------------------------------------------

struct Utf16Case {
  const char* Name;
  Bytes Source;
  // Expected text in UTF-8, whatever byte order the source has.
  std::string Text;
  // Bytes counted from the start of Source. The mark counts, while the zero unit that ends the
  // text and a leftover odd byte do not: ZeroUnitEnds has eight source bytes but consumes four,
  // the mark and 'A'.
  int Consumed;
};

class DecodeUtf16Test : public ::testing::TestWithParam<Utf16Case> {};

// Checks both results of one call, the returned byte count and the text written to out, so a row
// fails if the text is right but the count would send a reader to the wrong place for what
// follows.
TEST_P(DecodeUtf16Test, DecodesAndCountsConsumedBytes) {
  const Utf16Case& c = GetParam();
  // Starts non-empty so that the row passes only if the decoder replaces the old content. An
  // append, or an early return for empty input that leaves out alone, would keep "stale" in it.
  std::string out = "stale";
  EXPECT_EQ(tagread::DecodeUtf16(c.Source, out), c.Consumed);
  EXPECT_EQ(out, c.Text);
}

// The surrogate rows follow the pairing sum: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600, in UTF-8 F0 9F 98 80. In TwoHighSurrogatesThenLow the first 0xD800 has no partner and
// becomes a marker, while the second pairs with 0xDC00 to give U+10000; the mark and three units
// make 8 bytes. A high surrogate before a zero unit still gives its marker, and the zero unit then
// ends the text.
INSTANTIATE_TEST_SUITE_P(
    TextConvert, DecodeUtf16Test,
    ::testing::Values(
        Utf16Case{"Empty", {}, "", 0}, Utf16Case{"MarkAlone", {0xFF, 0xFE}, "", 2},
        Utf16Case{"LittleEndianMark", {0xFF, 0xFE, 'A', 0x00, 'B', 0x00}, "AB", 6},
        Utf16Case{"BigEndianMark", {0xFE, 0xFF, 0x00, 'A', 0x00, 'B'}, "AB", 6},
        Utf16Case{"NoMarkIsBigEndian", {0x00, 'A', 0x00, 'B'}, "AB", 4},
        // One byte cannot hold a mark or a unit.
        Utf16Case{"SingleByte", {0xFF}, "", 0},
        Utf16Case{"OddLengthDropsLastByte", {0xFF, 0xFE, 'A', 0x00, 'B'}, "A", 4},
        Utf16Case{"ZeroUnitEnds", {0xFF, 0xFE, 'A', 0x00, 0x00, 0x00, 'B', 0x00}, "A", 4},
        Utf16Case{"MarkThenZeroUnit", {0xFE, 0xFF, 0x00, 0x00, 0x00, 'A'}, "", 2},
        // A mark after the first is an ordinary character.
        Utf16Case{"SecondMarkIsCharacter",
                  {0xFF, 0xFE, 0xFF, 0xFE, 'A', 0x00},
                  "\xEF\xBB\xBF"
                  "A",
                  6},
        Utf16Case{"Latin1Range", {0xFF, 0xFE, 0xE9, 0x00}, "\xC3\xA9", 4},
        Utf16Case{"ThreeByteCharacter", {0xFE, 0xFF, 0x30, 0x42}, "\xE3\x81\x82", 4},
        Utf16Case{"SurrogatePairLittleEndian", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80", 6},
        Utf16Case{"SurrogatePairBigEndian", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80", 6},
        Utf16Case{"HighSurrogateBeforeCharacter", {0xFF, 0xFE, 0x00, 0xD8, 'A', 0x00}, kReplacement + "A", 6},
        Utf16Case{"HighSurrogateAtEnd", {0xFF, 0xFE, 0x00, 0xD8}, kReplacement, 4},
        Utf16Case{"HighSurrogateBeforeZeroUnit", {0xFF, 0xFE, 0x00, 0xD8, 0x00, 0x00, 'A', 0x00}, kReplacement, 4},
        Utf16Case{"LoneLowSurrogate", {0xFF, 0xFE, 0x00, 0xDC, 'A', 0x00}, kReplacement + "A", 6},
        Utf16Case{"TwoHighSurrogatesThenLow",
                  {0xFF, 0xFE, 0x00, 0xD8, 0x00, 0xD8, 0x00, 0xDC},
                  kReplacement + "\xF0\x90\x80\x80",
                  8},
        Utf16Case{"LowThenHighIsNoPair", {0xFE, 0xFF, 0xDC, 0x00, 0xD8, 0x00}, kReplacement + kReplacement, 6}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// ---- DecodeUtf8 --------------------------------------------------------------------

struct Utf8Case {
  const char* Name;
  Bytes Source;
  // Expected output. It equals Source byte for byte exactly in the rows whose input is valid
  // UTF-8, and the validity test derives its answer from that.
  std::string Text;
};

class DecodeUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

// One marker stands for the longest run of bytes that could still begin a character. E3 81 before
// 'A' is such a run, so two bytes give one marker. In E0 80 AF the byte 80 may not follow E0, so
// each of the three bytes is replaced alone.
TEST_P(DecodeUtf8Test, ReplacesEachMaximalSubpart) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(tagread::DecodeUtf8(c.Source), c.Text);
}

// Valid exactly when decoding changes nothing; also after an ASCII run long enough to be
// taken eight bytes at a time, and with the case's bytes split across such a step at every
// place.
TEST_P(DecodeUtf8Test, IsValidExactlyWhenNothingIsReplaced) {
  const Utf8Case& c = GetParam();
  // Derives the expected verdict from the row instead of a separate flag: E3 81 'A' decodes to
  // something else and must be invalid, C3 A9 decodes to itself and must be valid. A new row
  // therefore needs only its decoded text.
  const bool unchanged = c.Text == std::string(c.Source.begin(), c.Source.end());
  // Zero to eight leading bytes move the row's bytes through each position of an eight-byte step;
  // thirteen puts them five bytes into the second step.
  for (const std::size_t asciiBefore : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 13u}) {
    // Parentheses pick the constructor for count and value; braces would mean a list of elements.
    Bytes source(asciiBefore, 'a');
    source.insert(source.end(), c.Source.begin(), c.Source.end());
    // Nine more ASCII bytes leave input after the row's own bytes. The verdict must not change: a
    // lead such as C3 that was cut off by the end is now cut off by 'z', which is just as invalid.
    source.insert(source.end(), 9, 'z');
    EXPECT_EQ(tagread::IsValidUtf8(source), unchanged) << asciiBefore << " ASCII bytes before";
  }
}

// The valid rows touch the edges: F4 8F BF BF is U+10FFFF and ED 9F BF is U+D7FF, the last code
// point before the surrogates. TwoByteRun is 18 bytes, two whole words and a rest of two. In
// MixedExample F1 80 80, E1 80 and C2 are three unfinished sequences, hence three markers before
// "b"; the lone 80 gives one, and 80 BF gives two because neither byte can begin a character.
INSTANTIATE_TEST_SUITE_P(
    TextConvert, DecodeUtf8Test,
    ::testing::Values(Utf8Case{"Empty", {}, ""}, Utf8Case{"Ascii", {'a', 'b', 'c'}, "abc"},
                      Utf8Case{"ValidOfEveryLength",
                               {0xC3, 0xA9, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80, 0xF4, 0x8F, 0xBF, 0xBF},
                               "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
                      Utf8Case{"TruncatedTwoByte", {0xC3}, kReplacement},
                      Utf8Case{"TruncatedThreeByte", {0xE3, 0x81}, kReplacement},
                      Utf8Case{"TruncatedFourByte", {0xF0, 0x9F, 0x98}, kReplacement},
                      Utf8Case{"TruncatedBeforeAscii", {0xE3, 0x81, 'A'}, kReplacement + "A"},
                      Utf8Case{"TruncatedBeforeLead", {0xE3, 0xE3, 0x81, 0x82}, kReplacement + "\xE3\x81\x82"},
                      Utf8Case{"OverlongTwoByte", {0xC0, 0xAF}, kReplacement + kReplacement},
                      Utf8Case{"OverlongC1", {0xC1, 0xBF}, kReplacement + kReplacement},
                      Utf8Case{"OverlongThreeByte", {0xE0, 0x80, 0xAF}, Repeat(kReplacement, 3)},
                      Utf8Case{"OverlongFourByte", {0xF0, 0x80, 0x80, 0xAF}, Repeat(kReplacement, 4)},
                      Utf8Case{"EncodedHighSurrogate", {0xED, 0xA0, 0x80}, Repeat(kReplacement, 3)},
                      Utf8Case{"EncodedLowSurrogate", {0xED, 0xBF, 0xBF}, Repeat(kReplacement, 3)},
                      Utf8Case{"LastBeforeSurrogates", {0xED, 0x9F, 0xBF}, "\xED\x9F\xBF"},
                      Utf8Case{"AboveLastCodePoint", {0xF4, 0x90, 0x80, 0x80}, Repeat(kReplacement, 4)},
                      Utf8Case{"LeadF5", {0xF5, 0x80, 0x80, 0x80}, Repeat(kReplacement, 4)},
                      Utf8Case{"LeadFF", {0xFF, 'A'}, kReplacement + "A"},
                      Utf8Case{"StrayContinuation", {'A', 0x80, 'B'}, "A" + kReplacement + "B"},
                      Utf8Case{"TwoStrayContinuations", {0x80, 0xBF}, kReplacement + kReplacement},
                      Utf8Case{"ExtraContinuationAfterCharacter", {0xC3, 0xA9, 0xA9}, "\xC3\xA9" + kReplacement},
                      // Latin-1 shown as UTF-8: two-byte characters only, checked a word at a time.
                      Utf8Case{"TwoByteRun", RepeatBytes({0xC2, 0xA0}, 9), Repeat("\xC2\xA0", 9)},
                      Utf8Case{"TwoByteRunCutByAscii", Concat(RepeatBytes({0xC3, 0xA9}, 5), {0xC3, 'A', 0xC3, 0xA9}),
                               Repeat("\xC3\xA9", 5) + kReplacement + "A\xC3\xA9"},
                      Utf8Case{"TwoByteRunWithStrayContinuation", Concat(RepeatBytes({0xC3, 0xA9}, 5), {0xA9, 0xC3, 0xA9}),
                               Repeat("\xC3\xA9", 5) + kReplacement + "\xC3\xA9"},
                      Utf8Case{"TwoByteRunWithOverlong", Concat(RepeatBytes({0xC3, 0xA9}, 5), {0xC1, 0xBF}),
                               Repeat("\xC3\xA9", 5) + kReplacement + kReplacement},
                      Utf8Case{"TwoByteRunEndingInLead", Concat(RepeatBytes({0xC3, 0xA9}, 6), {0xC3}),
                               Repeat("\xC3\xA9", 6) + kReplacement},
                      // The mixed example of Unicode's "U+FFFD substitution of maximal subparts".
                      Utf8Case{"MixedExample",
                               {0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64},
                               "a" + Repeat(kReplacement, 3) + "b" + kReplacement + "c" + kReplacement + kReplacement +
                                   "d"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// ---- FirstUtf8Sequence and AppendUtf8 --------------------------------------------

struct SequenceCase {
  const char* Name;
  Bytes Source;
  // For an invalid sequence this is the number of bytes that belong to the broken start, so a
  // caller can step over them; it is at least 1 in these rows.
  std::size_t Length;
  bool Valid;
  char32_t Character;  // 0 when not valid
};

class FirstUtf8SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Hands over the whole source although only its beginning is measured: TwoBytes has an 'x' after
// C3 A9 and must still report a length of 2.
TEST_P(FirstUtf8SequenceTest, MeasuresTheFirstSequenceOnly) {
  const SequenceCase& c = GetParam();
  const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(c.Source);
  EXPECT_EQ(sequence.Length, c.Length);
  EXPECT_EQ(sequence.Valid, c.Valid);
  // For invalid input the Character field is not compared, so the 0 in those rows only fills the
  // place. Zero cannot serve as a sign of failure either: the Nul row is valid, with length 1 and
  // character 0.
  if (c.Valid) {
    // Both sides are compared as 32-bit integers, so a failure prints numbers.
    EXPECT_EQ(static_cast<std::uint32_t>(sequence.Character), static_cast<std::uint32_t>(c.Character));
  }
}

// The two cut-short rows show where measuring stops. F0 9F 98 runs out of input after three good
// bytes and has length 3; F1 80 80 E1 also has length 3, because E1 starts something new and must
// be left for the next call. Where the second byte is already not allowed, as in E0 80, ED A0 or
// F4 90, only the lead is counted and the length is 1.
INSTANTIATE_TEST_SUITE_P(
    TextConvert, FirstUtf8SequenceTest,
    ::testing::Values(SequenceCase{"Ascii", {'A', 'B'}, 1, true, U'A'},
                      SequenceCase{"Nul", {0x00}, 1, true, 0},
                      SequenceCase{"TwoBytes", {0xC3, 0xA9, 'x'}, 2, true, U'\u00E9'},
                      SequenceCase{"ThreeBytes", {0xE3, 0x81, 0x82}, 3, true, U'\u3042'},
                      SequenceCase{"FourBytes", {0xF0, 0x9F, 0x98, 0x80}, 4, true, U'\U0001F600'},
                      SequenceCase{"LastCodePoint", {0xF4, 0x8F, 0xBF, 0xBF}, 4, true, U'\U0010FFFF'},
                      SequenceCase{"LastBeforeSurrogates", {0xED, 0x9F, 0xBF}, 3, true, U'\uD7FF'},
                      SequenceCase{"StrayContinuation", {0x80, 0x80}, 1, false, 0},
                      SequenceCase{"OverlongLead", {0xC0, 0xAF}, 1, false, 0},
                      SequenceCase{"OverlongSecondByte", {0xE0, 0x80, 0xAF}, 1, false, 0},
                      SequenceCase{"Surrogate", {0xED, 0xA0, 0x80}, 1, false, 0},
                      SequenceCase{"AboveLastCodePoint", {0xF4, 0x90, 0x80, 0x80}, 1, false, 0},
                      SequenceCase{"CutShortByTheEnd", {0xF0, 0x9F, 0x98}, 3, false, 0},
                      SequenceCase{"CutShortByALead", {0xF1, 0x80, 0x80, 0xE1}, 3, false, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Every scalar value survives the encoder and the rule, each sequence read as one character.
TEST(AppendUtf8, EveryScalarValueReadsBackAsOneSequence) {
  // Steps from 0xD7FF straight to 0xE000, since surrogates are no scalar values and have no valid
  // UTF-8 form. That leaves 0x110000 - 0x800 = 1,112,064 values. The counter reaches 0x110000 to
  // end the loop, which char32_t holds without wrapping.
  for (char32_t c = 0; c <= 0x10FFFF; c = c == 0xD7FF ? 0xE000 : c + 1) {
    // A fresh string for each value keeps exactly one encoded character in it, so its size is the
    // Length expected below.
    std::string text;
    tagread::AppendUtf8(text, c);
    const Bytes bytes(text.begin(), text.end());
    const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(bytes);
    // ASSERT ends the test at the first bad value; EXPECT would go on and could report over a
    // million failures. The cast sends the code point to the stream as a number, printed in hex.
    ASSERT_TRUE(sequence.Valid) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(sequence.Length, bytes.size()) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(static_cast<std::uint32_t>(sequence.Character), static_cast<std::uint32_t>(c));
  }
}

// ---- DecodeLatin1 and CutUtf8 ------------------------------------------------------

TEST(DecodeLatin1, MapsEachByteToTheSameCodePoint) {
  EXPECT_EQ(tagread::DecodeLatin1(Bytes{}), "");
  // 0x7F is the last byte that stays one byte long and 0x80 the first that becomes two. For 0xE9
  // the lead is 0xC0 | (0xE9 >> 6) = 0xC3 and the second byte 0x80 | (0xE9 & 0x3F) = 0xA9. 0x80
  // maps to the control character U+0080, not to the euro sign it stands for in Windows-1252.
  EXPECT_EQ(tagread::DecodeLatin1(Bytes{'A', 0x7F, 0x80, 0xA0, 0xE9, 0xFF}), "A\x7F\xC2\x80\xC2\xA0\xC3\xA9\xC3\xBF");
}

TEST(DecodeLatin1, GivesOneCharacterPerByte) {
  Bytes all;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  // Zero is left out, which gives the 127 one-byte characters counted below.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  const std::string text = tagread::DecodeLatin1(all);
  // 127 one-byte characters and 128 two-byte ones.
  EXPECT_EQ(text.size(), 127u + 2u * 128u);
  // Decoding the result as UTF-8 must change nothing, which shows that the Latin-1 decoder wrote
  // well-formed sequences as well as the right number of bytes.
  EXPECT_EQ(tagread::DecodeUtf8(Bytes(text.begin(), text.end())), text);
}

// Long texts are sized differently from short ones, and ASCII goes eight bytes at a time:
// every length around those steps must give the same characters.
TEST(DecodeLatin1, SameCharactersAtEveryLengthAndMix) {
  // The lengths sit just below, on and above 8 and 1024, with 5000 well past both. In the pattern
  // below, index 20 has 20 % 11 = 9 and so takes 20 * 37 % 256 = 228, a byte that needs two in
  // UTF-8.
  for (const std::size_t length : {1u, 7u, 8u, 9u, 16u, 1023u, 1024u, 1025u, 5000u}) {
    Bytes bytes(length);
    // Runs of ASCII longer than eight bytes between high bytes, and every byte value.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i % 11 < 9 ? 'a' + i % 26 : (i * 37) % 256);
    EXPECT_EQ(tagread::DecodeLatin1(bytes), testsupport::Latin1AsUtf8(bytes)) << length << " bytes";
  }
}

struct CutCase {
  const char* Name;
  std::string Text;
  // The limit counts UTF-8 bytes, not characters, and the result may be shorter than it.
  std::size_t MaxBytes;
  std::string Expected;
};

class CutUtf8Test : public ::testing::TestWithParam<CutCase> {};

// A character that would cross the limit is dropped whole. With two three-byte characters and a
// limit of 5, the second would end at byte 6, so three bytes remain.
TEST_P(CutUtf8Test, CutsAtCharacterBoundary) {
  const CutCase& c = GetParam();
  EXPECT_EQ(tagread::CutUtf8(c.Text, c.MaxBytes), c.Expected);
}

// Cuts are tried inside and right after characters of different lengths. When the very first
// character does not fit, as with three bytes and a limit of 2, the result is empty, so a caller
// must not expect progress from a non-empty text.
INSTANTIATE_TEST_SUITE_P(TextConvert, CutUtf8Test,
                         ::testing::Values(CutCase{"ShorterThanLimit", "abc", 5, "abc"},
                                           CutCase{"ExactlyTheLimit", "abc", 3, "abc"},
                                           CutCase{"AsciiCut", "abc", 2, "ab"}, CutCase{"ZeroLimit", "abc", 0, ""},
                                           CutCase{"InsideTwoByte", "a\xC3\xA9", 2, "a"},
                                           CutCase{"AfterTwoByte", "a\xC3\xA9z", 3, "a\xC3\xA9"},
                                           CutCase{"InsideThreeByte", "\xE3\x81\x82\xE3\x81\x82", 5, "\xE3\x81\x82"},
                                           CutCase{"FirstCharacterDoesNotFit", "\xE3\x81\x82", 2, ""},
                                           CutCase{"InsideFourByte", "\xF0\x9F\x98\x80x", 3, ""},
                                           CutCase{"AfterFourByte", "\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
