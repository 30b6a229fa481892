// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CharsetText.h"
#include "CodePage.h"
#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;
using testsupport::ConvertCharset;
using testsupport::EncodeCharset;

// These texts serve twice: MixedPagesFile encodes them as CP1251 or CP932, and the cases expect
// the layout to turn those bytes back into this UTF-8 text.
constexpr std::string_view kRussianTitle = "Кино";
constexpr std::string_view kRussianDescription = "Описание";
constexpr std::string_view kRussianComment = "Группа крови";
constexpr std::string_view kJapaneseTitle = "東京の夜";
constexpr std::string_view kJapaneseArtist = "山下";

// Changes the type and not the bytes, so text in CP932 or CP1251 passes through string parameters
// unconverted.
std::string AsChars(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes as ISO-8859-1 reads them, one character each.
std::string Latin1Reading(const Bytes& bytes) { return AsChars(ConvertCharset(AsChars(bytes), "UTF-8", "ISO-8859-1")); }

// The name has to be one that Find knows, because its result is dereferenced at once.
tagread::CodePage Page(std::string_view name) { return *tagread::CodePage::Find(name); }

// A tag of CP1251 texts of encoding 0 (TIT2, COMM, a WXXX description), a UTF-16 TXXX, and
// an ID3v1 block in Shift_JIS after the audio. Its children: 0 the tag, 1 the audio, 2 ID3v1.
Bytes MixedPagesFile() {
  // Frames count from 1 inside the tag and fields from 1 inside a frame, so TIT2 is {0, 1} and its
  // text {0, 1, 2}. A frame inserted before another shifts the paths in the cases below.
  const Bytes tag = Tag(3, Join({
      Frame("TIT2", Join({{0x00}, EncodeCharset(kRussianTitle, "CP1251")})),
      Frame("COMM", Join({{0x00},  // encoding
                          Text("rus"), EncodeCharset(kRussianDescription, "CP1251"), {0x00},
                          EncodeCharset(kRussianComment, "CP1251")})),
      Frame("TXXX", {0x01, 0xFF, 0xFE, 'A', 0x00, 0x00, 0x00, 0xFF, 0xFE, 'B', 0x00}),  // UTF-16 "A", "B"
      Frame("WXXX", Join({{0x00}, EncodeCharset(kRussianDescription, "CP1251"), {0x00},
                          Text("http://a/"), {0xE9}})),  // an ISO-8859-1 URL: e acute
  }));
  // The nodes of the block follow the order of these arguments, which puts the title at {2, 1},
  // the artist at {2, 2} and the year at {2, 4}.
  return Id3Image()
      .Append(tag)
      .AudioTo(640)
      .V1Block(AsChars(EncodeCharset(kJapaneseTitle, "CP932")), AsChars(EncodeCharset(kJapaneseArtist, "CP932")),
               "", "1999", "", 0, 17);
}

// One node of MixedPagesFile and the value it has to show when the file is laid out with Page.
struct TextCase {
  // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
  // digits or underscores.
  const char* Name;
  const char* Page;
  std::vector<std::size_t> Path;  // from the root to the node
  std::string Value;
};

// GoogleTest finds this overload through the namespace of TextCase; without it a failing case
// would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

class CodePageLayoutTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CodePageLayoutTest, ShowsTheNodeInThePage) {
  const TextCase& c = GetParam();
  const Bytes file = MixedPagesFile();
  const taglayout::Layout layout = taglayout::LayOut(file, TestName, Page(c.Page));
  // A fatal check inside ExpectSoundTree returns from that function alone, so the test still goes
  // on to compare the value.
  ExpectSoundTree(layout.Root, file);
  const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, c.Path);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(std::string_view(node->Value), c.Value) << node->Label;
  // The texts of the other page are flagged; this one decodes whole.
  for (const taglayout::Finding& finding : layout.Findings) EXPECT_NE(finding.NodePath, c.Path) << finding.Text;
}

// The path {0, 2, 3} reads as the tag, its second frame COMM, and the third field there, after
// encoding and language. In UrlStaysIso88591UnderAPage the byte E9 has to become C3 A9, e acute in
// UTF-8; CP1251 would make it a Cyrillic letter, D0 B9. The two Default cases expect one character
// for each byte, whatever page the text was written in.
INSTANTIATE_TEST_SUITE_P(
    ByteForByteTexts, CodePageLayoutTest,
    ::testing::Values(
        TextCase{"ShiftJisV1Title", "CP932", {2, 1}, std::string(kJapaneseTitle)},
        TextCase{"ShiftJisV1Artist", "CP932", {2, 2}, std::string(kJapaneseArtist)},
        TextCase{"ShiftJisV1BlockValueIsTheTitle", "CP932", {2}, std::string(kJapaneseTitle)},
        TextCase{"ShiftJisV1YearOfAsciiAlone", "CP932", {2, 4}, "1999"},
        TextCase{"Cp1251TextFrameField", "CP1251", {0, 1, 2}, std::string(kRussianTitle)},
        TextCase{"Cp1251TextFrameValue", "CP1251", {0, 1}, std::string(kRussianTitle)},
        TextCase{"Cp1251CommentDescription", "CP1251", {0, 2, 3}, std::string(kRussianDescription)},
        TextCase{"Cp1251CommentText", "CP1251", {0, 2, 4}, std::string(kRussianComment)},
        TextCase{"Cp1251CommentLanguageStaysAscii", "CP1251", {0, 2, 2}, "rus"},
        TextCase{"Cp1251UserUrlDescription", "CP1251", {0, 4, 2}, std::string(kRussianDescription)},
        TextCase{"UrlStaysIso88591UnderAPage", "CP1251", {0, 4, 3}, "http://a/\xC3\xA9"},
        TextCase{"Utf16TextIgnoresThePage", "CP1251", {0, 3, 3}, "B"},
        TextCase{"EncodingLabelKeepsItsName", "CP1251", {0, 1, 1}, "0 ISO-8859-1"},
        TextCase{"DefaultReadsV1TitleByteForByte", "ISO-8859-1", {2, 1},
                 Latin1Reading(EncodeCharset(kJapaneseTitle, "CP932"))},
        TextCase{"DefaultReadsTextFrameByteForByte", "ISO-8859-1", {0, 1, 2},
                 Latin1Reading(EncodeCharset(kRussianTitle, "CP1251"))}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.Name); });

// Every node of a layout, depth first, as one line of label and value.
void AppendLines(const taglayout::LayoutNode& node, std::string& out) {
  // A parent's line goes in before those of its children, and out is appended to without being
  // cleared, so the caller starts with an empty string.
  out.append(node.Label).append(" = ").append(node.Value).append("\n");
  for (const taglayout::LayoutNode& child : node.Children) AppendLines(child, out);
}

// Compares the two layouts as text, which covers the labels, values and order of the nodes. The
// lower-case name has to find the same page as the upper-case one in the cases above.
TEST(CodePageLayout, NamingIso88591GivesTheDefaultLayout) {
  const Bytes file = MixedPagesFile();
  const taglayout::Layout byDefault = taglayout::LayOut(file, TestName);
  const taglayout::Layout named = taglayout::LayOut(file, TestName, Page("iso-8859-1"));
  std::string defaultLines, namedLines;
  AppendLines(byDefault.Root, defaultLines);
  AppendLines(named.Root, namedLines);
  EXPECT_EQ(namedLines, defaultLines);
  // ISO-8859-1 gives a character to every byte value, so neither the CP1251 nor the Shift_JIS
  // bytes can fail to decode.
  EXPECT_TRUE(byDefault.Findings.empty());
  EXPECT_TRUE(named.Findings.empty());
}

// A file with one field that Page cannot decode in full; Path leads to that field, and Value holds
// its text with U+FFFD in place of the bad bytes.
struct UndecodableCase {
  const char* Name;
  Bytes File;
  const char* Page;
  std::vector<std::size_t> Path;
  std::string Value;
};

void PrintTo(const UndecodableCase& c, std::ostream* os) { *os << c.Name; }

class UndecodableTextTest : public ::testing::TestWithParam<UndecodableCase> {};

TEST_P(UndecodableTextTest, ShowsReplacementAndFlagsTheField) {
  const UndecodableCase& c = GetParam();
  const taglayout::Layout layout = taglayout::LayOut(c.File, TestName, Page(c.Page));
  const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, c.Path);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(std::string_view(node->Value), c.Value);
  // A block or frame can repeat the text of its field as its own value, yet the bad bytes are to
  // be reported once, at the field itself.
  ASSERT_EQ(layout.Findings.size(), 1u);
  EXPECT_EQ(layout.Findings[0].NodePath, c.Path);
  // The message contains the page name, so a case has to spell Page exactly as the layout prints
  // it.
  EXPECT_EQ(layout.Findings[0].Text, "bytes that " + std::string(c.Page) + " cannot decode, shown as U+FFFD");
  // The same bytes read as ISO-8859-1 decode whole, with nothing to flag.
  EXPECT_TRUE(taglayout::LayOut(c.File, TestName).Findings.empty());
}

// A Shift_JIS title of 31 bytes, cut by the 30-byte field inside its last character.
Bytes CutV1TitleFile() {
  // The single-byte A moves the two-byte characters to odd positions. The first 30 of the 33 bytes
  // therefore hold A, 14 whole characters and the lead byte of the fifteenth.
  const Bytes title = Join({Text("A"), EncodeCharset("東京の夜東京の夜東京の夜東京の夜", "CP932")});  // 1 + 32 bytes
  Id3Image image;
  image.AudioTo(640).Raw("TAG").Append(Bytes(title.begin(), title.begin() + 30));
  // With "TAG" and the title these fields make 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, the size
  // of an ID3v1 block.
  return image.Field("", 30).Field("", 30).Field("", 4).Field("", 30).Byte(0);
}

// The first file has no tag, so its audio is child 0 and the ID3v1 block child 1, which makes {1,
// 1} the title. EF BF BD is U+FFFD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Pages, UndecodableTextTest,
    ::testing::Values(
        UndecodableCase{"V1TitleCutInsideADoubleByteCharacter", CutV1TitleFile(), "CP932", {1, 1},
                        "A東京の夜東京の夜東京の夜東京\xEF\xBF\xBD"},
        // 0x81 leads a Shift_JIS pair that no 0x20 may end; the space is kept.
        UndecodableCase{"TextFrameWithABrokenPair",
                        WithAudioAndV1(Tag(3, Frame("TIT2", {0x00, 'a', 0x81, ' ', 'b'}))), "CP932", {0, 1, 2},
                        "a\xEF\xBF\xBD b"},
        // 0x98 is the one byte that CP1251 leaves undefined.
        UndecodableCase{"SingleByteLeftUndefined",
                        WithAudioAndV1(Tag(3, Frame("TIT2", {0x00, 'a', 0x98}))), "CP1251", {0, 1, 2},
                        "a\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<UndecodableCase>& param) { return std::string(param.param.Name); });

}  // namespace
