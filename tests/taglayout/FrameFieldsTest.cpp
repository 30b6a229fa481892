// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;

// Checks that a frame's body is decoded into labelled fields that follow one another without gaps,
// across ID3v2.2, ID3v2.3 and ID3v2.4. A table row goes through LayOutFrame, which wraps the body
// in a frame, a tag and a whole image and lays it out. The parameterized test then compares the
// fields, the frame's own value and the findings with the row. The rows are grouped into suites by
// family of frame and share one fixture. Two tests at the end build their own input, for a long
// text and for frame flags.
struct Field {
  // A label that repeats within a frame is numbered from its second use: "text", "text 2".
  std::string Label;
  // The text as shown, in UTF-8. Where the raw text has a meaning of its own, that follows after "
  // = ": a track peak of "0.5" becomes "0.5 = -6.02 dBFS", as 20 * log10(0.5) is -6.02. Binary
  // numbers appear only in their decoded form: the volume adjustment FC 00 in the RVA2 row is
  // -1024 in steps of 1/512 dB, so "-2.00 dB".
  std::string Value;
};

struct FieldCase {
  const char* Name;
  // 2, 3 or 4 for ID3v2.2, ID3v2.3 or ID3v2.4. It decides the header size and also the reading of
  // the body: the same TPE1 text with a terminator inside gives two values in 4, but one value and
  // leftover bytes in 3.
  std::uint8_t Version;
  // Three characters for version 2, four for the later ones.
  const char* ID;
  // What follows the frame header, starting with the encoding byte in the frames that have one.
  Bytes Body;
  std::vector<Field> Fields;            // the fields after the frame header
  // The summary on the frame node itself. Several text values are joined with " / ", the parts of
  // a picture or an object with ", ", and it is empty where no field sums up the frame, as for an
  // unknown frame shown as raw bytes.
  std::string FrameValue;
  // Parts of the texts of every finding, in order. The list reads an ID3v2.2 tag as if its
  // headers had ten bytes, so it stops at the first.
  std::vector<std::string> Findings;
};

// GoogleTest calls this to show the parameter in its messages; without it, it would print the
// bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.Name; }

// The one frame of a tag that holds only it, with the tag's findings.
struct LaidOutFrame {
  // Owns the node that Frame points to, so the layout has to live as long as the pointer is used.
  taglayout::Layout Layout;
  // Points into the Layout beside it. In a copy of this struct it would still point into the
  // layout of the one copied from.
  const taglayout::LayoutNode* Frame = nullptr;
};

// The audio and the ID3v1 block around the tag make the input a complete image. The pointer is
// looked up only once the layout is in its final member, since it refers to that object's nodes.
LaidOutFrame LayOutFrame(std::uint8_t version, std::string_view id, const Bytes& body) {
  // An ID3v2.2 frame header has another shape, six bytes with a three-byte size and no flags, so
  // it needs its own builder.
  const Bytes frame = version == 2 ? Frame22(id, body) : Frame(id, body, version);
  LaidOutFrame out{LayOutImage(WithAudioAndV1(Tag(version, frame)))};
  // The root's first child is the tag; in the tag, child 0 is the header and child 1 the frame.
  out.Frame = taglayout::NodeAt(out.Layout.Root, std::vector<std::size_t>{0, 1});
  return out;
}

class FrameFieldsTest : public ::testing::TestWithParam<FieldCase> {};

// The fields are checked in order against a running end offset, so a wrong length in one of them
// shows up as a wrong offset in the next. Fatal assertions guard the pointer, the frame details
// and the two sizes that later lines rely on; the rest are non-fatal, so that one run reports
// every field that differs.
TEST_P(FrameFieldsTest, DecodesEachField) {
  const FieldCase& c = GetParam();
  const LaidOutFrame laidOut = LayOutFrame(c.Version, c.ID, c.Body);
  ASSERT_NE(laidOut.Frame, nullptr);
  const taglayout::LayoutNode& frame = *laidOut.Frame;
  ASSERT_TRUE(frame.Frame);
  EXPECT_EQ(frame.Frame->ID, c.ID);
  // The rows' frames have only the header before the body's fields. A flag that adds a field, such
  // as the group byte in the last test, would shift the fields by one.
  constexpr std::size_t headerFields = 1;
  ASSERT_EQ(frame.Children.size(), headerFields + c.Fields.size());
  EXPECT_EQ(frame.Children[0].Kind, taglayout::NodeKind::Header);
  EXPECT_EQ(frame.Children[0].Length, c.Version == 2 ? 6u : 10u);
  // Reads the child right after the header, so a row must list at least one field.
  std::uint64_t next = frame.Children[headerFields].Offset;
  for (std::size_t i = 0; i < c.Fields.size(); ++i) {
    const taglayout::LayoutNode& field = frame.Children[headerFields + i];
    EXPECT_EQ(field.Label, c.Fields[i].Label);
    EXPECT_EQ(std::string_view(field.Value), c.Fields[i].Value) << field.Label;
    // A terminator has to count towards the field it ends. For the body 00 41 00 42 00 in ID3v2.4,
    // the encoding takes one byte and each of the two texts takes its letter and its zero, 1 + 2 +
    // 2 = 5. If the zeros were left out, "text 2" would start one byte late.
    EXPECT_EQ(field.Offset, next) << field.Label << ": the fields cover the body without gaps";
    next = field.Offset + field.Length;
  }
  // The last field must reach the frame's end. A field may have no bytes: a TXXX body of 00 "KEY"
  // gives lengths 1, 3 and 0, and the empty value stands at the end.
  EXPECT_EQ(next, frame.Offset + frame.Length);
  EXPECT_EQ(std::string_view(frame.Value), c.FrameValue);
  // The number of findings is exact, so a row with an empty list also says that its body raises
  // none. The check is fatal because the loop below indexes by the expected count, and its message
  // shows the first finding, if there is one.
  ASSERT_EQ(laidOut.Layout.Findings.size(), c.Findings.size())
      << (laidOut.Layout.Findings.empty() ? "" : laidOut.Layout.Findings[0].Text);
  // Only a part of each text has to match, so a row can leave out wording that does not matter to
  // it. The order does matter.
  for (std::size_t i = 0; i < c.Findings.size(); ++i)
    EXPECT_NE(laidOut.Layout.Findings[i].Text.find(c.Findings[i]), std::string::npos) << laidOut.Layout.Findings[i].Text;
}

// GoogleTest builds the test names from this, so a row's Name must be unique in its suite and made
// of letters and digits, without spaces or dashes.
std::string CaseName(const ::testing::TestParamInfo<FieldCase>& param) { return param.param.Name; }

// Six bytes without a terminator. As a description it has to be followed by two zero bytes, one
// UTF-16 unit; as the last value it simply ends with the frame.
const Bytes kUtf16Ab = {0xFF, 0xFE, 'A', 0x00, 'B', 0x00};  // mark, "AB" little-endian

// Each row's text is expected in UTF-8 whatever its encoding byte: E9 in ISO-8859-1 becomes C3 A9,
// and 30 42 in UTF-16BE becomes E3 81 82. What cannot be decoded becomes the replacement character
// EF BF BD, both for the cut sequence C3 and for the lone surrogate D8 00, and a finding says so.
// UTF-16 without a mark is read as big-endian, so 00 41 gives "A". An empty text frame has no text
// field at all, only its encoding.
INSTANTIATE_TEST_SUITE_P(
    TextFrames, FrameFieldsTest,
    ::testing::Values(
        FieldCase{"Latin1", 3, "TIT2", {0x00, 'S', 0xE9}, {{"encoding", "0 ISO-8859-1"}, {"text", "S\xC3\xA9"}}, "S\xC3\xA9", {}},
        FieldCase{"Utf16WithMark", 3, "TIT2", Join({{0x01}, kUtf16Ab, {0x00, 0x00}}),
                  {{"encoding", "1 UTF-16"}, {"text", "AB"}}, "AB", {}},
        FieldCase{"Utf16BigEndian", 4, "TIT2", {0x02, 0x00, 'A', 0x30, 0x42}, {{"encoding", "2 UTF-16BE"}, {"text", "A\xE3\x81\x82"}},
                  "A\xE3\x81\x82", {}},
        FieldCase{"Utf8", 4, "TIT2", {0x03, 0xE3, 0x81, 0x82}, {{"encoding", "3 UTF-8"}, {"text", "\xE3\x81\x82"}}, "\xE3\x81\x82", {}},
        // ID3v2.4 lists its values apart; ID3v2.3 ends the text at the first terminator.
        FieldCase{"FourListsEveryValue", 4, "TPE1", {0x00, 'A', 0x00, 'B', 0x00},
                  {{"encoding", "0 ISO-8859-1"}, {"text", "A"}, {"text 2", "B"}}, "A / B", {}},
        FieldCase{"ThreeIgnoresAfterTerminator", 3, "TPE1", {0x00, 'A', 0x00, 'B'},
                  {{"encoding", "0 ISO-8859-1"}, {"text", "A"}, {"after the terminator", "1 byte: 42"}}, "A", {}},
        FieldCase{"GenreReferencesByName", 3, "TCON", Join({{0x00}, Text("(17)(RX)Live")}),
                  {{"encoding", "0 ISO-8859-1"}, {"text", "(17)(RX)Live = Rock, Remix"}}, "(17)(RX)Live = Rock, Remix", {}},
        FieldCase{"GenreNumberInFour", 4, "TCON", Join({{0x00}, Text("8"), {0x00}, Text("Fusion")}),
                  {{"encoding", "0 ISO-8859-1"}, {"text", "8 = Jazz"}, {"text 2", "Fusion"}}, "8 = Jazz / Fusion", {}},
        FieldCase{"UnknownEncodingByte", 3, "TIT2", {0x07, 'x'}, {{"encoding", "7 unknown"}, {"text", "x"}}, "x",
                  {"unknown encoding byte 7"}},
        FieldCase{"Utf8BeforeFour", 3, "TIT2", {0x03, 'a'}, {{"encoding", "3 UTF-8"}, {"text", "a"}}, "a",
                  {"encoding 3 (UTF-8) is defined from ID3v2.4 on, not in ID3v2.3"}},
        FieldCase{"InvalidUtf8", 4, "TIT2", {0x03, 'a', 0xC3}, {{"encoding", "3 UTF-8"}, {"text", "a\xEF\xBF\xBD"}}, "a\xEF\xBF\xBD",
                  {"invalid UTF-8 text"}},
        FieldCase{"Utf16WithoutMark", 3, "TIT2", {0x01, 0x00, 'A'}, {{"encoding", "1 UTF-16"}, {"text", "A"}}, "A",
                  {"without a byte-order mark"}},
        FieldCase{"Utf16UnpairedSurrogate", 4, "TIT2", {0x02, 0xD8, 0x00}, {{"encoding", "2 UTF-16BE"}, {"text", "\xEF\xBF\xBD"}},
                  "\xEF\xBF\xBD", {"unpaired surrogate"}},
        FieldCase{"EmptyText", 3, "TALB", {0x00}, {{"encoding", "0 ISO-8859-1"}}, "", {"an empty text frame"}},
        FieldCase{"TwoTwoTitle", 2, "TT2", {0x00, 'O', 'l', 'd'}, {{"encoding", "0 ISO-8859-1"}, {"text", "Old"}}, "Old",
                  {"the list's walk stops"}}),
    CaseName);

// The description ends at the first terminator, whose width follows the encoding: one zero byte,
// or two in UTF-16, so the UTF-16 body splits as 1 + (6 + 2) + 6. Without a terminator the
// description takes the rest and the value is empty. A frame that is cut short still lists the
// fields it should have: a COMM body of two bytes gives the language "e" and an empty description
// and text, with one finding for the language and one for the description.
INSTANTIATE_TEST_SUITE_P(
    DescribedFrames, FrameFieldsTest,
    ::testing::Values(
        FieldCase{"UserText", 3, "TXXX", Join({{0x00}, Text("KEY"), {0x00}, Text("value")}),
                  {{"encoding", "0 ISO-8859-1"}, {"description", "KEY"}, {"value", "value"}}, "value", {}},
        FieldCase{"UserTextUtf16", 3, "TXXX", Join({{0x01}, kUtf16Ab, {0x00, 0x00}, kUtf16Ab}),
                  {{"encoding", "1 UTF-16"}, {"description", "AB"}, {"value", "AB"}}, "AB", {}},
        FieldCase{"UserTextWithoutTerminator", 3, "TXXX", Join({{0x00}, Text("KEY")}),
                  {{"encoding", "0 ISO-8859-1"}, {"description", "KEY"}, {"value", ""}}, "", {"the description has no terminator"}},
        FieldCase{"UserUrl", 3, "WXXX", Join({{0x00}, Text("home"), {0x00}, Text("http://a.example/")}),
                  {{"encoding", "0 ISO-8859-1"}, {"description", "home"}, {"URL", "http://a.example/"}}, "http://a.example/", {}},
        FieldCase{"Url", 3, "WOAR", Text("http://a.example/"), {{"URL", "http://a.example/"}}, "http://a.example/", {}},
        FieldCase{"Comment", 3, "COMM", Join({{0x00}, Text("eng"), Text("short"), {0x00}, Text("long text")}),
                  {{"encoding", "0 ISO-8859-1"}, {"language", "eng"}, {"description", "short"}, {"text", "long text"}},
                  "long text", {}},
        FieldCase{"Lyrics", 4, "USLT", Join({{0x03}, Text("jpn"), {0x00}, Text("\xE6\xAD\x8C")}),
                  {{"encoding", "3 UTF-8"}, {"language", "jpn"}, {"description", ""}, {"text", "\xE6\xAD\x8C"}},
                  "\xE6\xAD\x8C", {}},
        FieldCase{"CommentCutInLanguage", 3, "COMM", {0x00, 'e'}, {{"encoding", "0 ISO-8859-1"}, {"language", "e"},
                  {"description", ""}, {"text", ""}}, "", {"the frame ends inside its language", "the description has no terminator"}}),
    CaseName);

// A PNG of 3x2 pixels as far as its header goes: mark, IHDR length, "IHDR", width, height.
Bytes PngHeader() {
  // The 13 in the first group is the length of the IHDR data, which the last group fills exactly:
  // two four-byte big-endian numbers and five single bytes. No pixel data follows, so the expected
  // "PNG 3x2" has to come from the header alone.
  return Join({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, Text("IHDR"), {0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0}});
}

// The image field is described from the picture's own bytes, not from the MIME type. GIF stores
// its size little-endian, so 05 00 07 00 is 5x7. The JPEG row has only a start and an end marker,
// so the format is known but no size is. PIC has a three-character format without a terminator, so
// its picture type comes straight after. An identifier is shown as text where it can be, "42", and
// otherwise as bytes, "01 02". A raw body of 20 bytes shows its first 16 and then dots.
INSTANTIATE_TEST_SUITE_P(
    BinaryFrames, FrameFieldsTest,
    ::testing::Values(
        FieldCase{"PicturePng", 3, "APIC", Join({{0x00}, Text("image/png"), {0x00, 0x03}, Text("front"), {0x00}, PngHeader()}),
                  {{"encoding", "0 ISO-8859-1"}, {"MIME type", "image/png"}, {"picture type", "3 Cover (front)"},
                   {"description", "front"}, {"image", "PNG 3x2"}},
                  "image/png, 3 Cover (front), PNG 3x2", {}},
        FieldCase{"PictureTwoTwo", 2, "PIC", Join({{0x00}, Text("GIF"), {0x04, 0x00}, Text("GIF89a"), {5, 0, 7, 0}}),
                  {{"encoding", "0 ISO-8859-1"}, {"image format", "GIF"}, {"picture type", "4 Cover (back)"},
                   {"description", ""}, {"image", "GIF 5x7"}},
                  "GIF, 4 Cover (back), GIF 5x7", {"the list's walk stops"}},
        FieldCase{"PictureWithoutImage", 3, "APIC", Join({{0x00}, Text("image/jpeg"), {0x00, 0x00, 0x00}}),
                  {{"encoding", "0 ISO-8859-1"}, {"MIME type", "image/jpeg"}, {"picture type", "0 Other"},
                   {"description", ""}, {"image", "cannot be decoded"}},
                  "image/jpeg, 0 Other, cannot be decoded", {"the picture frame holds no image"}},
        FieldCase{"JpegWithoutFrameHeader", 3, "APIC", Join({{0x00}, Text("image/jpeg"), {0x00, 0x03, 0x00}, {0xFF, 0xD8, 0xFF, 0xD9}}),
                  {{"encoding", "0 ISO-8859-1"}, {"MIME type", "image/jpeg"}, {"picture type", "3 Cover (front)"},
                   {"description", ""}, {"image", "JPEG, cannot be decoded"}},
                  "image/jpeg, 3 Cover (front), JPEG, cannot be decoded", {"the picture cannot be decoded"}},
        FieldCase{"Private", 3, "PRIV", Join({Text("owner"), {0x00, 0x01, 0xFF}}),
                  {{"owner", "owner"}, {"data", "2 bytes: 01 FF"}}, "owner", {}},
        FieldCase{"UniqueFileID", 3, "UFID", Join({Text("db"), {0x00}, Text("42")}),
                  {{"owner", "db"}, {"identifier", "42"}}, "db", {}},
        FieldCase{"UniqueFileIDBinary", 3, "UFID", Join({Text("db"), {0x00, 0x01, 0x02}}),
                  {{"owner", "db"}, {"identifier", "2 bytes: 01 02"}}, "db", {}},
        FieldCase{"Popularimeter", 3, "POPM", Join({Text("a@b"), {0x00, 0xC4, 0x00, 0x00, 0x01, 0x02}}),
                  {{"email", "a@b"}, {"rating", "196"}, {"counter", "258"}}, "196", {}},
        FieldCase{"PlayCounter", 4, "PCNT", {0x00, 0x00, 0x00, 0x07}, {{"counter", "7"}}, "7", {}},
        FieldCase{"Object", 3, "GEOB", Join({{0x00}, Text("text/plain"), {0x00}, Text("a.txt"), {0x00}, Text("d"), {0x00}, Text("hi")}),
                  {{"encoding", "0 ISO-8859-1"}, {"MIME type", "text/plain"}, {"file name", "a.txt"}, {"description", "d"},
                   {"object", "2 bytes: 68 69"}},
                  "text/plain, a.txt", {}},
        FieldCase{"OtherFrameRawBody", 3, "XABC", Bytes(20, 0xAB),
                  {{"body", "20 bytes: AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB ..."}}, "", {}}),
    CaseName);

// One row for each family of the documents beyond the common ones.
INSTANTIATE_TEST_SUITE_P(
    DocumentFamilies, FrameFieldsTest,
    ::testing::Values(
        FieldCase{"InvolvedPeoplePairs", 4, "TIPL", Join({{0x00}, Text("producer"), {0x00}, Text("Ann"), {0x00}, Text("mix"), {0x00}, Text("Bo")}),
                  {{"encoding", "0 ISO-8859-1"}, {"involvement", "producer: Ann"}, {"involvement 2", "mix: Bo"}}, "producer: Ann / mix: Bo", {}},
        FieldCase{"UserTextValuesInFour", 4, "TXXX", Join({{0x00}, Text("K"), {0x00}, Text("a"), {0x00}, Text("b")}),
                  {{"encoding", "0 ISO-8859-1"}, {"description", "K"}, {"value", "a"}, {"value 2", "b"}}, "a / b", {}},
        FieldCase{"ReplayGainInDb", 3, "TXXX", Join({{0x00}, Text("REPLAYGAIN_TRACK_GAIN"), {0x00}, Text("-6.2 dB")}),
                  {{"encoding", "0 ISO-8859-1"}, {"description", "REPLAYGAIN_TRACK_GAIN"}, {"value", "-6.2 dB = -6.20 dB"}}, "-6.2 dB = -6.20 dB", {}},
        FieldCase{"ReplayGainPeakInDb", 4, "TXXX", Join({{0x00}, Text("REPLAYGAIN_TRACK_PEAK"), {0x00}, Text("0.5")}),
                  {{"encoding", "0 ISO-8859-1"}, {"description", "REPLAYGAIN_TRACK_PEAK"}, {"value", "0.5 = -6.02 dBFS"}}, "0.5 = -6.02 dBFS", {}},
        FieldCase{"GenreNumberInParens", 4, "TCON", Join({{0x00}, Text("(80)")}),
                  {{"encoding", "0 ISO-8859-1"}, {"text", "(80) = Folk"}}, "(80) = Folk", {}},
        FieldCase{"GenreBareInThree", 3, "TCON", Join({{0x00}, Text("CR")}), {{"encoding", "0 ISO-8859-1"}, {"text", "CR = Cover"}}, "CR = Cover", {}},
        FieldCase{"GenreWithRefinement", 3, "TCON", Join({{0x00}, Text("(13)Rock")}),
                  {{"encoding", "0 ISO-8859-1"}, {"text", "(13)Rock = Pop"}}, "(13)Rock = Pop", {}},
        FieldCase{"GaplessComment", 3, "COMM",
                  Join({{0x00}, Text("eng"), Text("iTunSMPB"), {0x00}, Text(" 00000000 00000210 000007AC 0000000000A1B2C3")}),
                  {{"encoding", "0 ISO-8859-1"}, {"language", "eng"}, {"description", "iTunSMPB"},
                   {"text", " 00000000 00000210 000007AC 0000000000A1B2C3 = encoder delay 528 samples, padding 1964 samples, 10597059 samples of audio"}},
                  " 00000000 00000210 000007AC 0000000000A1B2C3 = encoder delay 528 samples, padding 1964 samples, 10597059 samples of audio", {}},
        FieldCase{"LoudnessComment", 3, "COMM",
                  Join({{0x00}, Text("eng"), Text("iTunNORM"), {0x00},
                        Text(" 000003E8 00000FA0 0 0 0 0 00007FFF 00004000 0 0")}),
                  {{"encoding", "0 ISO-8859-1"}, {"language", "eng"}, {"description", "iTunNORM"},
                   {"text", " 000003E8 00000FA0 0 0 0 0 00007FFF 00004000 0 0 = gain left +0.00 dB, right -6.02 dB; peak left 32767, right 16384"}},
                  " 000003E8 00000FA0 0 0 0 0 00007FFF 00004000 0 0 = gain left +0.00 dB, right -6.02 dB; peak left 32767, right 16384", {}},
        FieldCase{"PictureLink", 3, "APIC", Join({{0x00}, Text("-->"), {0x00, 0x03, 0x00}, Text("http://a.example/c.jpg")}),
                  {{"encoding", "0 ISO-8859-1"}, {"MIME type", "-->"}, {"picture type", "3 Cover (front)"}, {"description", ""},
                   {"image", "link to http://a.example/c.jpg"}},
                  "-->, 3 Cover (front), link to http://a.example/c.jpg", {}},
        FieldCase{"EventTiming", 3, "ETCO", {0x02, 0x03, 0, 0, 0x01, 0x00, 0x04, 0, 0, 0x02, 0x00},
                  {{"time stamp format", "2 milliseconds"}, {"event type", "3"}, {"time stamp", "256"}, {"event type 2", "4"},
                   {"time stamp 2", "512"}}, "", {}},
        FieldCase{"SyncedLyrics", 4, "SYLT", Join({{0x00}, Text("eng"), {0x02, 0x01}, Text("d"), {0x00}, Text("la"), {0x00}, {0, 0, 0, 9}}),
                  {{"encoding", "0 ISO-8859-1"}, {"language", "eng"}, {"time stamp format", "2 milliseconds"}, {"content type", "1 lyrics"},
                   {"description", "d"}, {"syllable", "la"}, {"time stamp", "9"}}, "d", {}},
        FieldCase{"RelativeVolume2", 4, "RVA2", Join({Text("track"), {0x00, 0x01, 0xFC, 0x00, 0x10, 0x7F, 0xFF}}),
                  {{"identification", "track"}, {"channel", "1 master volume"}, {"volume adjustment", "-2.00 dB"},
                   {"bits representing peak", "16"}, {"peak volume", "32767"}}, "track", {}},
        FieldCase{"Equalisation2", 4, "EQU2", Join({{0x01}, Text("eq"), {0x00, 0x03, 0xE8, 0x02, 0x00}}),
                  {{"interpolation method", "1 linear"}, {"identification", "eq"}, {"frequency", "1000"}, {"volume adjustment", "+1.00 dB"}},
                  "eq", {}},
        FieldCase{"Reverb", 3, "RVRB", {0, 10, 0, 20, 1, 2, 3, 4, 5, 6, 7, 8},
                  {{"reverb left (ms)", "10"}, {"reverb right (ms)", "20"}, {"reverb bounces, left", "1"}, {"reverb bounces, right", "2"},
                   {"feedback, left to left", "3"}, {"feedback, left to right", "4"}, {"feedback, right to right", "5"},
                   {"feedback, right to left", "6"}, {"premix left to right", "7"}, {"premix right to left", "8"}}, "", {}},
        FieldCase{"Ownership", 3, "OWNE", Join({{0x00}, Text("USD9.99"), {0x00}, Text("20240101"), Text("Shop")}),
                  {{"encoding", "0 ISO-8859-1"}, {"price paid", "USD9.99"}, {"date of purchase", "20240101"}, {"seller", "Shop"}},
                  "USD9.99, 20240101, Shop", {}},
        FieldCase{"TermsOfUse", 4, "USER", Join({{0x00}, Text("eng"), Text("Free")}),
                  {{"encoding", "0 ISO-8859-1"}, {"language", "eng"}, {"text", "Free"}}, "Free", {}},
        FieldCase{"EncryptionRegistration", 3, "ENCR", Join({Text("me"), {0x00, 0x80, 0xAA}}),
                  {{"owner", "me"}, {"method symbol", "128"}, {"encryption data", "1 byte: AA"}}, "me", {}},
        FieldCase{"Seek", 4, "SEEK", {0, 0, 1, 0}, {{"offset to next tag", "256"}}, "256", {}},
        FieldCase{"SeekIndex", 4, "ASPI", {0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 8, 0xAB},
                  {{"indexed data start", "1"}, {"indexed data length", "2"}, {"index points", "1"}, {"bits per index point", "8"},
                   {"fractions", "1 byte: AB"}}, "1", {}},
        FieldCase{"Position", 3, "POSS", {0x02, 0, 0, 0x27, 0x10}, {{"time stamp format", "2 milliseconds"}, {"position", "10000"}}, "10000", {}},
        FieldCase{"Buffer", 3, "RBUF", {0, 0x10, 0, 1}, {{"buffer size", "4096"}, {"embedded info flag", "1"}}, "4096", {}},
        FieldCase{"LinkedInformation", 3, "LINK", Join({Text("TIT2"), Text("http://a.example/"), {0x00}, Text("x")}),
                  {{"frame identifier", "TIT2"}, {"URL", "http://a.example/"}, {"additional data", "x"}}, "TIT2, http://a.example/", {}},
        FieldCase{"TwoTwoPeople", 2, "IPL", Join({{0x00}, Text("guitar"), {0x00}, Text("Cy"), {0x00}}),
                  {{"encoding", "0 ISO-8859-1"}, {"involvement", "guitar: Cy"}}, "guitar: Cy", {"the list's walk stops"}}),
    CaseName);

// The list shows a window of 1023 bytes; the layout decodes the whole text.
TEST(FrameFields, TextIsWholeBeyondTheListWindow) {
  // The body is 5,001 bytes, one for the encoding and 5,000 of text, so a value cut anywhere would
  // differ in length.
  const LaidOutFrame laidOut = LayOutFrame(3, "TIT2", Join({{0x00}, Bytes(5000, 'x')}));
  EXPECT_EQ(std::string_view(laidOut.Frame->Value), std::string(5000, 'x'));
}

// The frame is built by hand so that both flag bytes can be set. Its size of 3 counts the group
// byte, the encoding byte and the letter, because in ID3v2.4 the bytes that a flag adds belong to
// the frame's size.
TEST(FrameFields, FrameDetailsNameFlagsBySetBits) {
  // status: tag alter and file alter preservation; format: grouping with its group byte
  Bytes frame = Id3Image().Raw("TIT2").Syncsafe32(3).Byte(0x60).Byte(0x40).Byte(7).Append({0x00, 'A'});
  // Registers group 7, the symbol after the owner's terminator. It stands after the grouped frame,
  // so the tie cannot depend on having met the GRID first. Without it the group field would show a
  // bare "7" and an unregistered-group finding would break the last check.
  const Bytes grid = Frame("GRID", Join({Text("owner"), {0x00, 7}}), 4);
  const taglayout::Layout layout = LayOutImage(WithAudioAndV1(Tag(4, Join({frame, grid}))));
  const taglayout::LayoutNode& node = layout.Root.Children[0].Children[1];
  ASSERT_TRUE(node.Frame);
  EXPECT_EQ(node.Frame->DeclaredName, "name of TIT2");
  EXPECT_EQ(node.Label, "TIT2");
  EXPECT_EQ(node.Frame->DeclaredSize, 3u);
  // The status byte is the high half and the format byte the low half. 0x60 is 0x40 and 0x20, the
  // two preservation flags, and 0x40 in the low half is grouping; the names below follow from the
  // highest bit down.
  EXPECT_EQ(node.Frame->FlagBytes, 0x6040);
  EXPECT_EQ(node.Frame->Flags, (std::vector<std::string>{"tag alter preservation", "file alter preservation", "grouping"}));
  // The flag names are repeated in the header's value, after the size and in the same order.
  EXPECT_EQ(node.Children[0].Value, "size 3, tag alter preservation, file alter preservation, grouping");
  // The group byte is a field of its own between the header and the body's fields, which moves the
  // encoding to child 2.
  EXPECT_EQ(node.Children[1].Label, "group");
  EXPECT_EQ(node.Children[1].Value, "7, registered by GRID of owner");
  // Shows that decoding starts after the group byte; had the 7 been read as the encoding, it would
  // have been an unknown one and raised a finding.
  EXPECT_EQ(node.Value, "A");
  EXPECT_TRUE(layout.Findings.empty());
}

}  // namespace
