// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Latin1Text.h"
#include "TagReader.h"
#include "TagRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tagread::BodyWindow;
using tagread::TagReader;
using tagread::TagRecord;

// Checks how the body of a tag frame becomes the two texts shown for it, an encoding label and a
// value in UTF-8. Decode copies the body into a window, calls DecodeFrameValue with the used
// length and returns the filled record. The tables pair an ID and a body with both expected texts,
// and each case runs twice with different leftovers behind the body, so that reading too far shows
// up. The ID decides the path: text, comments and lyrics with a language field, or binary. The
// closing tests fill the window to its end, where characters and strings get cut.
const std::string kReplacement = "\xEF\xBF\xBD";

// Decodes a body the way the reader hands it over: the window holds leftovers of earlier
// reads past the body, and the record holds texts of an earlier frame.
TagRecord Decode(const std::string& id, const Bytes& body, std::uint8_t leftover = 'Z') {
  BodyWindow window;
  window.fill(leftover);
  // Only the first kMaxWindowLength bytes reach the window, while record.Data keeps the whole
  // body. The copy below relies on this cap to stay within the window.
  const std::size_t length = std::min(body.size(), tagread::kMaxWindowLength);
  std::copy_n(body.begin(), length, window.begin());
  TagRecord record;
  // The decoder has to assign both texts on each path; a path that left one alone would return
  // "stale" and fail the comparison.
  record.Encoding = "stale";
  record.Attribute = "stale";
  record.Data = body;
  TagReader::DecodeFrameValue(id, window, length, record);
  // This has to be EXPECT and not ASSERT, because a fatal assertion returns without a value and so
  // works only in void functions.
  EXPECT_EQ(record.Data, body) << "the stored body is never altered";
  return record;
}

// Body is the complete frame body, so for text frames its first element is the encoding byte.
// Attribute is UTF-8 whatever encoding the body uses.
struct ValueCase {
  const char* Name;
  const char* ID;
  Bytes Body;
  std::string Encoding;
  std::string Attribute;
};

class FrameValueTest : public ::testing::TestWithParam<ValueCase> {};

// Runs with the default leftover 'Z', a letter that would turn up in the value if the decoder read
// past the length.
TEST_P(FrameValueTest, LabelsEncodingAndShowsValue) {
  const ValueCase& c = GetParam();
  const TagRecord record = Decode(c.ID, c.Body);
  EXPECT_EQ(record.Encoding, c.Encoding);
  EXPECT_EQ(record.Attribute, c.Attribute);
}

// The same cases with a window full of zero bytes past the body: nothing there may show.
TEST_P(FrameValueTest, IgnoresBytesPastTheWindowLength) {
  // Zeros behind the body would add dots to Latin-1 or UTF-8 text. In UTF-16 they could pass as a
  // terminator and hide an overrun, which the run with 'Z' is better placed to catch.
  const ValueCase& c = GetParam();
  const TagRecord record = Decode(c.ID, c.Body, 0x00);
  EXPECT_EQ(record.Encoding, c.Encoding);
  EXPECT_EQ(record.Attribute, c.Attribute);
}

const std::string kLatin1 = "0(ISO-8859-1)";
const std::string kUtf16 = "1(UTF-16)";
const std::string kUtf16BE = "2(UTF-16BE)";
const std::string kUtf8 = "3(UTF-8)";
// This label has no number because the first byte of a binary frame is not taken as an encoding;
// it is shown as part of the value.
const std::string kBinary = "(Binary Data)";

// The label starts with the first byte as a signed number: 0x80 gives -128, and the 'h' of UFID
// gives 104. Text with an unknown encoding is read as Latin-1. In Latin-1 and UTF-8 a zero shows
// as a dot and the text goes on, while in UTF-16 a zero unit ends it, so TXXX shows "d.v" or just
// "d". UTF-16 without a mark is big-endian, and an odd last byte is dropped. One expected literal
// is split because a B right after \xBF would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    TextFrames, FrameValueTest,
    ::testing::Values(
        ValueCase{"Latin1", "TIT2", {0x00, 'A', 'B', 'C'}, kLatin1, "ABC"},
        ValueCase{"Latin1EveryZeroShown", "TIT2", {0x00, 'A', 0x00, 'B', 0x00}, kLatin1, "A.B."},
        ValueCase{
            "Latin1HighBytesAsCharacters", "TIT2", {0x00, 'C', 0x61, 'f', 0xE9, 0xFF}, kLatin1, "Caf\xC3\xA9\xC3\xBF"},
        ValueCase{"Latin1EncodingByteAlone", "TIT2", {0x00}, kLatin1, ""},
        ValueCase{"Utf16WithMark", "TIT2", {0x01, 0xFF, 0xFE, 'A', 0x00, 'B', 0x00}, kUtf16, "AB"},
        ValueCase{"Utf16BigEndianMark", "TIT2", {0x01, 0xFE, 0xFF, 0x00, 'A', 0x00, 'B'}, kUtf16, "AB"},
        ValueCase{"Utf16NoMarkIsBigEndian", "TIT2", {0x01, 0x00, 'A', 0x00, 'B'}, kUtf16, "AB"},
        ValueCase{"Utf16BEFollowsItsMark", "TIT2", {0x02, 0xFF, 0xFE, 'A', 0x00}, kUtf16BE, "A"},
        ValueCase{"Utf16BEWithoutMark", "TIT2", {0x02, 0x00, 'A'}, kUtf16BE, "A"},
        ValueCase{"Utf16ZeroUnitEndsText", "TIT2", {0x01, 0xFF, 0xFE, 'A', 0x00, 0x00, 0x00, 'B', 0x00}, kUtf16, "A"},
        ValueCase{"Utf16OddLength", "TIT2", {0x01, 0xFF, 0xFE, 'A', 0x00, 'B'}, kUtf16, "A"},
        ValueCase{"Utf16EncodingByteAlone", "TIT2", {0x01}, kUtf16, ""},
        ValueCase{"Utf16HalfAMark", "TIT2", {0x02, 0xFE}, kUtf16BE, ""},
        ValueCase{"Utf16Latin1Range", "TIT2", {0x01, 0xFF, 0xFE, 0xE9, 0x00}, kUtf16, "\xC3\xA9"},
        ValueCase{"Utf16SecondMarkIsCharacter",
                  "TIT2",
                  {0x01, 0xFF, 0xFE, 'A', 0x00, 0xFF, 0xFE, 'B', 0x00},
                  kUtf16,
                  "A\xEF\xBB\xBF"
                  "B"},
        ValueCase{"Utf16SurrogatePair", "TIT2", {0x01, 0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, kUtf16, "\xF0\x9F\x98\x80"},
        ValueCase{
            "Utf16UnpairedSurrogate", "TIT2", {0x01, 0xFF, 0xFE, 0x00, 0xD8, 'A', 0x00}, kUtf16, kReplacement + "A"},
        ValueCase{"Utf8", "TIT2", {0x03, 0xE3, 0x81, 0x82}, kUtf8, "\xE3\x81\x82"},
        ValueCase{"Utf8ZeroShown", "TIT2", {0x03, 'A', 0x00, 'B', 0x00}, kUtf8, "A.B."},
        ValueCase{"Utf8Invalid", "TIT2", {0x03, 'A', 0xFF, 0xE9, 'B'}, kUtf8, "A" + kReplacement + kReplacement + "B"},
        ValueCase{"Utf8CutAtBodyEnd", "TIT2", {0x03, 'A', 0xE3, 0x81}, kUtf8, "A" + kReplacement},
        ValueCase{"UnknownEncoding4", "TIT2", {0x04, 'A'}, "4(Unknown Encoding)", "A"},
        ValueCase{"UnknownEncodingFF", "TIT2", {0xFF, 'A'}, "-1(Unknown Encoding)", "A"},
        ValueCase{"UnknownEncoding80", "TIT2", {0x80, 'A', 0x00, 0xE9}, "-128(Unknown Encoding)", "A.\xC3\xA9"},
        ValueCase{"UnknownEncoding7F", "TIT2", {0x7F, 'A'}, "127(Unknown Encoding)", "A"},
        // The first letter alone makes a text frame.
        ValueCase{"CFrame", "COMR", {0x00, 'e', 'n', 'g', 'x'}, kLatin1, "engx"},
        ValueCase{"SFrame", "SIGN", {0x00, 'B'}, kLatin1, "B"},
        ValueCase{"UFrameSkipsOneByte", "USER", {0x00, 'e', 'n', 'g', 'x'}, kLatin1, "engx"},
        ValueCase{"UFrameWithoutEncodingByte",
                  "UFID",
                  {'h', 't', 't', 'p', 0x00, 0x01, 0xE9},
                  "104(Unknown Encoding)",
                  "ttp.\x01\xC3\xA9"},
        ValueCase{"TxxxLatin1ShowsBothStrings", "TXXX", {0x00, 'd', 0x00, 'v'}, kLatin1, "d.v"},
        ValueCase{"TxxxUtf16ShowsDescriptionOnly",
                  "TXXX",
                  {0x01, 0xFF, 0xFE, 'd', 0x00, 0x00, 0x00, 0xFF, 0xFE, 'v', 0x00},
                  kUtf16,
                  "d"},
        ValueCase{"TxxxUtf8ShowsBothStrings", "TXXX", {0x03, 'd', 0x00, 'v'}, kUtf8, "d.v"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The value starts at index 4, after the encoding byte and three language bytes. In Latin-1 and
// UTF-8 the descriptor's zero simply shows as a dot. In UTF-16, COMM and USLT decode two strings,
// each with its own byte order, and join them with a dot. That dot appears even if the second
// string or both are absent: a body of just 0x01 gives ".", and "AB" without a terminator gives
// "AB.". SYLT in UTF-16 is not joined, so its value stops at the first zero unit and the 'y' in
// the last case stays hidden.
INSTANTIATE_TEST_SUITE_P(
    CommentsAndLyrics, FrameValueTest,
    ::testing::Values(
        ValueCase{"CommLatin1", "COMM", {0x00, 'e', 'n', 'g', 'd', 0x00, 't'}, kLatin1, "d.t"},
        ValueCase{"CommLatin1EmptyDescriptor", "COMM", {0x00, 'e', 'n', 'g', 0x00, 't'}, kLatin1, ".t"},
        ValueCase{"CommUtf16Joined",
                  "COMM",
                  {0x01,                    // encoding: UTF-16
                   'e', 'n', 'g',           // language
                   0xFF, 0xFE, 'd', 0x00,   // descriptor with mark
                   0x00, 0x00,              // terminator
                   0xFF, 0xFE, 't', 0x00},  // text with its own mark
                  kUtf16,
                  "d.t"},
        ValueCase{"CommUtf16EndsAfterFirstTerminator",
                  "COMM",
                  {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0x00, 0x00, 0x00},
                  kUtf16,
                  "d."},
        ValueCase{"CommUtf16SecondStringWithoutMarkIsBigEndian",
                  "COMM",
                  {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0x00, 0x00, 0x00, 0x00, 't'},
                  kUtf16,
                  "d.t"},
        ValueCase{"CommUtf16BE", "COMM", {0x02, 'e', 'n', 'g', 0x00, 'd', 0x00, 0x00, 0x00, 't'}, kUtf16BE, "d.t"},
        ValueCase{"CommUtf16EmptyDescriptor",
                  "COMM",
                  {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 0x00, 0x00, 0xFF, 0xFE, 't', 0x00},
                  kUtf16,
                  ".t"},
        ValueCase{"CommUtf8", "COMM", {0x03, 'e', 'n', 'g', 'd', 0x00, 't'}, kUtf8, "d.t"},
        ValueCase{"CommWindow1Latin1", "COMM", {0x00}, kLatin1, ""},
        ValueCase{"CommWindow3Latin1", "COMM", {0x00, 'e', 'n'}, kLatin1, ""},
        ValueCase{"CommWindow2Utf8", "COMM", {0x03, 'e'}, kUtf8, ""},
        ValueCase{"CommWindow2Unknown", "COMM", {0x05, 'e'}, "5(Unknown Encoding)", ""},
        ValueCase{"CommWindow1Utf16", "COMM", {0x01}, kUtf16, "."},
        ValueCase{"CommWindow3Utf16BE", "COMM", {0x02, 'e', 'n'}, kUtf16BE, "."},
        ValueCase{"CommLanguageOnlyUtf16", "COMM", {0x01, 'e', 'n', 'g'}, kUtf16, "."},
        ValueCase{"UsltUtf16WithoutTerminator",
                  "USLT",
                  {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'A', 0x00, 'B', 0x00},
                  kUtf16,
                  "AB."},
        ValueCase{"UsltUtf16Joined",
                  "USLT",
                  {0x01, 'e', 'n', 'g', 0xFF, 0xFE, 0x00, 0x00, 0xFF, 0xFE, 'l', 0x00, 'a', 0x00},
                  kUtf16,
                  ".la"},
        // SYLT skips the language but joins nothing: its time-stamp format and content type show.
        ValueCase{"SyltLatin1",
                  "SYLT",
                  {0x00, 'e', 'n', 'g',
                   0x02,        // time-stamp format
                   0x00,        // content type
                   'A', 0x00},  // first syllable
                  kLatin1,
                  "\x02.A."},
        ValueCase{"SyltUtf8", "SYLT", {0x03, 'e', 'n', 'g', 0x02, 0x00, 'A'}, kUtf8, "\x02.A"},
        ValueCase{"SyltUtf16MarkAfterHeaderBytes",
                  "SYLT",
                  {0x01, 'e', 'n', 'g', 0x02, 0x01,  // format and content type form the first unit, U+0201
                   0xFE, 0xFF,                       // so this mark is the character U+FEFF
                   0x00, 'A', 0x00, 0x00,            // terminator
                   0x00, 0x00, 0x00, 0x10},
                  kUtf16,
                  "\xC8\x81\xEF\xBB\xBF"
                  "A"},
        ValueCase{"SyltUtf16NoJoin", "SYLT", {0x01, 'e', 'n', 'g', 0x00, 'x', 0x00, 0x00, 0x00, 'y'}, kUtf16, "x"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Binary frames show the body from its first byte, one Latin-1 character per byte, with a dot for
// zero. WXXX takes this path although its body starts with an encoding byte, so that byte shows as
// the leading dot. VABC and 1ABC check that IDs starting outside the text letters C, S, T and U
// are binary. An empty body still gets the binary label, unlike an empty text frame.
INSTANTIATE_TEST_SUITE_P(
    BinaryFrames, FrameValueTest,
    ::testing::Values(ValueCase{"Picture", "APIC", {0x00, 'i', 0x00, 0x03}, kBinary, ".i.\x03"},
                      ValueCase{
                          "HighBytesAsCharacters", "PRIV", {0xFF, 0xD8, 0x00, 'A'}, kBinary, "\xC3\xBF\xC3\x98.A"},
                      ValueCase{"UrlWithEncodingByte", "WXXX", {0x00, 'd', 0x00, 'h'}, kBinary, ".d.h"},
                      ValueCase{"UrlFrame", "WOAR", {'h', 't', 't', 'p'}, kBinary, "http"},
                      ValueCase{"GeneralObject", "GEOB", {0x01, 0xFF, 0xFE}, kBinary, "\x01\xC3\xBF\xC3\xBE"},
                      ValueCase{"DigitFirst", "1ABC", {0x00, 'A'}, kBinary, ".A"},
                      ValueCase{"LetterAfterU", "VABC", {0x00, 'A'}, kBinary, ".A"},
                      ValueCase{"EmptyBody", "PRIV", {}, kBinary, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// With a length of zero there is no encoding byte to label, so the window must not be read at all.
// Taking the leftover 'h' as an encoding would give the label "104(Unknown Encoding)".
TEST(FrameValue, EmptyTextFrameGetsEmptyTexts) {
  for (const char* id : {"TIT2", "COMM", "USLT", "UFID"}) {
    // The window's first byte is a leftover of an earlier read, not an encoding byte.
    for (const std::uint8_t leftover : std::initializer_list<std::uint8_t>{0x00, 0x01, 'h'}) {
      const TagRecord record = Decode(id, {}, leftover);
      // The braces convert the byte to int so that the message prints a number; a std::uint8_t
      // would be streamed as a character.
      EXPECT_EQ(record.Encoding, "") << id << " leftover " << int{leftover};
      EXPECT_EQ(record.Attribute, "") << id << " leftover " << int{leftover};
    }
  }
}

TEST(FrameValue, BinaryValueHasOneCharacterPerWindowByte) {
  Bytes body(tagread::kMaxWindowLength);
  // The cast wraps at 256, so the 1023 bytes hold each byte value at least three times, with zeros
  // at 0, 256, 512 and 768.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i);
  const TagRecord record = Decode("APIC", body);
  Bytes shown = body;
  std::replace(shown.begin(), shown.end(), std::uint8_t{0}, std::uint8_t{'.'});
  EXPECT_EQ(record.Encoding, kBinary);
  // The match is one character per byte, not one byte per byte: values from 0x80 on take two bytes
  // in UTF-8, so the text is longer than the window.
  EXPECT_EQ(record.Attribute, testsupport::Latin1AsUtf8(shown));
}

TEST(FrameValue, FullWindowOfLatin1Text) {
  Bytes body(tagread::kMaxWindowLength, 'x');
  body[0] = 0x00;
  // This zero is the last byte of the window and must still show as a dot. Of 1023 bytes, the
  // encoding byte and this one leave 1021 letters.
  body.back() = 0x00;
  const TagRecord record = Decode("TIT2", body);
  EXPECT_EQ(record.Attribute, std::string(1021, 'x') + ".");
}

TEST(FrameValue, FullWindowOfUtf8TextIsShownWhole) {
  // 1022 bytes of text: more than the 511 UTF-16 units the old conversion buffer took.
  Bytes body(tagread::kMaxWindowLength, 'u');
  body[0] = 0x03;
  const TagRecord record = Decode("TIT2", body);
  EXPECT_EQ(record.Encoding, kUtf8);
  EXPECT_EQ(record.Attribute, std::string(1022, 'u'));
}

TEST(FrameValue, Utf8CharacterCutByTheWindowEnd) {
  Bytes body(tagread::kMaxWindowLength, 'a');
  body[0] = 0x03;
  body[1021] = 0xE3;  // the first two bytes of a three-byte character fill the window
  body[1022] = 0x81;
  const TagRecord record = Decode("TIT2", body);
  // The letters fill indices 1 to 1020. The cut character gives a single replacement character,
  // not one for each of its two bytes.
  EXPECT_EQ(record.Attribute, std::string(1020, 'a') + kReplacement);
}

TEST(FrameValue, FullWindowOfUtf16Text) {
  // The encoding byte and the little-endian mark take 3 bytes, which leaves 1020 bytes, or 510
  // units, for the loop below.
  Bytes body = {0x01, 0xFF, 0xFE};
  while (body.size() < tagread::kMaxWindowLength) body.insert(body.end(), {0x42, 0x30});  // U+3042
  // Adding pairs to three bytes meets only an odd window length exactly. Should the length change,
  // this stops the test before the fixed count of 510 is compared.
  ASSERT_EQ(body.size(), tagread::kMaxWindowLength);
  std::string expected;
  // Each character takes three bytes in UTF-8, so the expected text has 1530 bytes, more than the
  // window it is decoded from.
  for (int i = 0; i < 510; ++i) expected += "\xE3\x81\x82";
  EXPECT_EQ(Decode("TIT2", body).Attribute, expected);
}

TEST(FrameValue, CommentJoinInAFullWindow) {
  // A descriptor of 500 units, its terminator and a text that the window end cuts.
  Bytes body = {0x01, 'e', 'n', 'g', 0xFF, 0xFE};
  // The units fill bytes 6 to 1005. The terminator then takes 1006 and 1007, and the second
  // string's mark 1008 and 1009.
  for (int i = 0; i < 500; ++i) body.insert(body.end(), {'d', 0x00});
  body.insert(body.end(), {0x00, 0x00, 0xFF, 0xFE});
  while (body.size() < 1100) body.insert(body.end(), {'t', 0x00});
  // The body has 1100 bytes, so Decode passes on only the first 1023 and record.Data keeps them
  // all. Of the 45 letters after the second mark, 6 are shown.
  const TagRecord record = Decode("COMM", body);
  // The text starts at 1010: 13 bytes up to the window end, 6 units and an odd byte.
  EXPECT_EQ(record.Attribute, std::string(500, 'd') + "." + std::string(6, 't'));
}

}  // namespace
