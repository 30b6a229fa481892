// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;

// A PNG's header as far as its pixel size.
Bytes Png(std::uint8_t width, std::uint8_t height) {
  return Join({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, Text("IHDR"),
               {0, 0, 0, width, 0, 0, 0, height, 8, 6, 0, 0, 0}});
}

// A JPEG's start up to its frame header: SOI, then SOF0 (baseline) or SOF2 (progressive).
Bytes Jpeg(std::uint8_t startOfFrame) {
  return Join({{0xFF, 0xD8, 0xFF, startOfFrame, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10}, Bytes(12, 0)});
}

Bytes Picture(std::string_view mime, std::uint8_t type, const Bytes& image, std::string_view description = "") {
  return Frame("APIC", Join({{0x00}, Text(mime), {0x00, type}, Text(description), {0x00}, image}));
}

struct CheckCase {
  const char* Name;
  Bytes Image;
  std::vector<std::string> Kinds;  // of the findings that are not notes about the list, in order
  std::vector<std::size_t> Path;   // where the first of them points
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.Name; }

class FrameChecksTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FrameChecksTest, FlagsAtTheNode) {
  const CheckCase& c = GetParam();
  const taglayout::Layout layout = LayOutImage(c.Image);
  ExpectSoundTree(layout.Root, c.Image);
  std::vector<std::string> kinds;
  const taglayout::Finding* first = nullptr;
  for (const taglayout::Finding& finding : layout.Findings) {
    if (finding.Level == taglayout::Severity::Note) continue;
    kinds.emplace_back(finding.Kind);
    if (!first) first = &finding;
  }
  EXPECT_EQ(kinds, c.Kinds);
  if (first) {
    EXPECT_EQ(first->NodePath, c.Path) << first->Text;
  }
}

const Bytes kTitle = {0x00, 'A'};

INSTANTIATE_TEST_SUITE_P(
    Checks, FrameChecksTest,
    ::testing::Values(
        CheckCase{"ZeroSizeFrame", WithAudioAndV1(Tag(3, Frame("TIT2", {}))), {"zero-size-frame"}, {0, 1}},
        CheckCase{"ThreeFrameInFour", WithAudioAndV1(Tag(4, Frame("TYER", Join({{0x00}, Text("1999")}), 4))), {"frame-other-version"}, {0, 1}},
        CheckCase{"OtherVersionFlaggedOnce", WithAudioAndV1(Tag(4, Join({Frame("EQUA", {0x10, 1}, 4), Frame("EQUA", {0x10, 2}, 4)}))),
                  {"frame-other-version"}, {0, 1}},
        CheckCase{"FourFrameInThree", WithAudioAndV1(Tag(3, Frame("TDRC", Join({{0x00}, Text("1999")})))), {"frame-other-version"}, {0, 1}},
        CheckCase{"LanguageNotLetters", WithAudioAndV1(Tag(3, Frame("COMM", Join({{0x00}, Text("e1g"), {0x00}, Text("x")})))),
                  {"invalid-language"}, {0, 1, 2}},
        CheckCase{"MarkInUtf16BigEndian", WithAudioAndV1(Tag(4, Frame("TIT2", {0x02, 0xFE, 0xFF, 0x00, 'A'}, 4))), {"bom-in-utf16be"}, {0, 1, 2}},
        CheckCase{"TerminatorsAfterFinalText", WithAudioAndV1(Tag(3, Frame("COMM", Join({{0x00}, Text("eng"), {0x00}, Text("x"), {0, 0, 0}})))),
                  {"extra-terminators"}, {0, 1, 4}},
        CheckCase{"TerminatorsAfterThreeText", WithAudioAndV1(Tag(3, Frame("TIT2", {0x00, 'A', 0x00, 0x00}))), {"extra-terminators"}, {0, 1, 3}},
        CheckCase{"FileIconAsJpeg", WithAudioAndV1(Tag(3, Picture("image/jpeg", 1, Jpeg(0xC0)))), {"file-icon-not-32x32-png"}, {0, 1, 5}},
        CheckCase{"FileIconOfOtherSize", WithAudioAndV1(Tag(3, Picture("image/png", 1, Png(16, 16)))), {"file-icon-not-32x32-png"}, {0, 1, 5}},
        CheckCase{"FileIconRight", WithAudioAndV1(Tag(3, Picture("image/png", 1, Png(32, 32)))), {}, {}},
        CheckCase{"TwoOtherFileIcons",
                  WithAudioAndV1(Tag(3, Join({Picture("image/png", 2, Png(8, 8), "a"), Picture("image/png", 2, Png(8, 8), "b")}))),
                  {"duplicate-frame"}, {0, 2}},
        CheckCase{"PngLabelledJpeg", WithAudioAndV1(Tag(3, Picture("image/jpeg", 3, Png(8, 8)))), {"mime-mismatch"}, {0, 1, 5}},
        CheckCase{"ProgressiveJpeg", WithAudioAndV1(Tag(3, Picture("image/jpeg", 3, Jpeg(0xC2)))), {"progressive-jpeg"}, {0, 1, 5}},
        CheckCase{"FooterDisagrees",
                  WithAudioAndV1(Join({Tag(4, Frame("TIT2", kTitle, 4), 0x10), Id3Image().Raw("3DI").Byte(4).Byte(0).Byte(0x10).Syncsafe32(99)})),
                  {"footer-mismatch"}, {0, 2}},
        CheckCase{"PaddingWithFooter",
                  WithAudioAndV1(Join({Tag(4, Join({Frame("TIT2", kTitle, 4), Bytes(4, 0)}), 0x10),
                                       Id3Image().Raw("3DI").Byte(4).Byte(0).Byte(0x10).Syncsafe32(16)})),
                  {"padding-with-footer"}, {0, 2}},
        CheckCase{"EncryptedWithoutEncr", WithAudioAndV1(Tag(3, Frame("TIT2", {0x80, 1, 2, 3}, 3, 0, 0x40))), {"unregistered-method"}, {0, 1, 1}},
        CheckCase{"EncryptedWithEncr",
                  WithAudioAndV1(Tag(3, Join({Frame("ENCR", Join({Text("me"), {0x00, 0x80}})), Frame("TIT2", {0x80, 1, 2, 3}, 3, 0, 0x40)}))),
                  {}, {}}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.Name); });

// A grouped frame is tied to the GRID frame of its group wherever the two stand, in a layout
// that folds the frames past the first thousand as in one that shows them all; the findings
// of the folded ones are counted at their More node, as many as the whole layout gives.
struct RegistrationCase {
  const char* Name;
  Bytes Image;
  std::size_t Shown;            // the index of a grouped frame that every layout shows
  const char* GroupValue;       // its group field's value
  std::uint64_t Unregistered;   // unregistered-group findings, each copy counted
};

void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.Name; }

class RegistrationsTest : public ::testing::TestWithParam<RegistrationCase> {};

const Bytes kGroupSeven = Frame("GRID", Join({Text("grouper"), {0, 7}}));

std::uint64_t UnregisteredGroups(const taglayout::Layout& layout) {
  std::uint64_t count = 0;
  for (const taglayout::Finding& finding : layout.Findings)
    if (finding.Kind == taglayout::kinds::kUnregisteredGroup.Name) count += finding.Count;
  return count;
}

TEST_P(RegistrationsTest, TiedWhereverTheyStand) {
  const RegistrationCase& c = GetParam();
  const taglayout::Layout whole = taglayout::LayOutFolding(c.Image, TestName, {}, taglayout::Folding::Whole);
  const taglayout::Layout folded = LayOutImage(c.Image);
  for (const taglayout::Layout* layout : {&whole, &folded}) {
    const taglayout::LayoutNode& frame = layout->Root.Children[0].Children[c.Shown];
    ASSERT_EQ(frame.Children[1].Label, "group");
    EXPECT_EQ(frame.Children[1].Value, c.GroupValue);
    EXPECT_EQ(UnregisteredGroups(*layout), c.Unregistered) << (layout == &whole ? "whole" : "folded");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, RegistrationsTest,
    ::testing::Values(
        RegistrationCase{"GridAfterEveryFrame", GroupedAmong(1500, {5, 1199}, kGroupSeven), 6, "7, registered by GRID of grouper", 0},
        RegistrationCase{"GridAmongTheFoldedFrames", Tag(3, Join({GroupedTitles(1199, {5}), kGroupSeven, GroupedTitles(300, {})})), 6,
                         "7, registered by GRID of grouper", 0},
        RegistrationCase{"NoGridForAShownAndAFoldedFrame", GroupedAmong(1500, {5, 1199}, {}), 6, "7", 2},
        // Frames alike, counted as copies of one, and frames each laid out.
        RegistrationCase{"NoGridForThousandsOfCopies", Tag(3, [] {
                           Bytes frames;
                           for (int i = 0; i < 1500; ++i) {
                             const Bytes frame = Frame("TIT2", {7, 0, 'x'}, 3, 0, 0x20);
                             frames.insert(frames.end(), frame.begin(), frame.end());
                           }
                           return frames;
                         }()),
                         1, "7", 1500},
        RegistrationCase{"NoGridForThousandsOfFrames", Tag(3, [] {
                           Bytes frames;
                           for (int i = 0; i < 1500; ++i) {
                             const Bytes frame = Frame("TIT2", Join({{7, 0}, Text(std::to_string(i))}), 3, 0, 0x20);
                             frames.insert(frames.end(), frame.begin(), frame.end());
                           }
                           return frames;
                         }()),
                         1, "7", 1500},
        // The first GRID of a group registers it; one cut before its symbol registers nothing.
        RegistrationCase{"FirstGridOfAGroup",
                         Tag(3, Join({Frame("GRID", Text("cut")), Frame("TIT2", Join({{7, 0}, Text("x")}), 3, 0, 0x20), kGroupSeven,
                                      Frame("GRID", Join({Text("later"), {0, 7}}))})),
                         2, "7, registered by GRID of grouper", 0}),
    [](const ::testing::TestParamInfo<RegistrationCase>& param) { return std::string(param.param.Name); });

// The first ENCR frame of each method registers it, among any number of them: past every
// method registered, the rest are not read for one.
TEST(Registrations, FirstOfThousandsOfEncrFramesRegisters) {
  Bytes frames = Frame("TIT2", {5, 1, 2, 3}, 3, 0, 0x40);
  for (int i = 0; i < 70000; ++i) {
    const Bytes encr = Frame("ENCR", Join({Text("owner " + std::to_string(i)), {0, static_cast<std::uint8_t>(i % 256)}}));
    frames.insert(frames.end(), encr.begin(), encr.end());
  }
  const taglayout::Layout layout = LayOutImage(Tag(3, frames));
  const taglayout::LayoutNode& encrypted = layout.Root.Children[0].Children[1];
  ASSERT_EQ(encrypted.Children[1].Label, "encryption method");
  EXPECT_EQ(encrypted.Children[1].Value, "5, registered by ENCR of owner 5");
}

// The repeat check remembers a bounded number of descriptions: repeats of those are still
// found, and where it stops remembering new ones, a note says so once.
TEST(RepeatedFrames, DescriptionsPastTheRememberedOnesAreNotedOnce) {
  constexpr std::size_t kRemembered = std::size_t{1} << 16;
  Bytes frames;
  const auto append = [&frames](std::size_t number) {
    const Bytes frame = Frame("TXXX", Join({{0x00}, Text(std::to_string(number)), {0x00}}));
    frames.insert(frames.end(), frame.begin(), frame.end());
  };
  for (std::size_t i = 0; i < kRemembered + 10; ++i) append(i);
  append(5);                // remembered: its repeat is found
  append(kRemembered + 5);  // met past the remembered ones: not looked for
  const taglayout::Layout layout = LayOutImage(Tag(3, frames));
  std::vector<std::uint64_t> duplicates, unchecked;
  for (const taglayout::Finding& finding : layout.Findings) {
    if (finding.Kind == taglayout::kinds::kDuplicateFrame.Name) duplicates.push_back(finding.Count);
    if (finding.Kind == taglayout::kinds::kRepeatsUnchecked.Name) unchecked.push_back(finding.Count);
  }
  EXPECT_EQ(duplicates, std::vector<std::uint64_t>{1});
  // Counted at the More node of the folded frames: the first unremembered frame, once.
  EXPECT_EQ(unchecked, std::vector<std::uint64_t>{1});
}

// A chapter and a table of contents with frames embedded in them: each embedded frame is a
// child frame, decoded like any frame.
TEST(Chapters, EmbeddedFramesAreChildFrames) {
  const Bytes chapter = Frame("CHAP", Join({Text("ch1"), {0x00}, {0, 0, 0, 0}, {0, 0, 0x03, 0xE8}, Bytes(4, 0xFF), Bytes(4, 0xFF),
                                             Frame("TIT2", Join({{0x00}, Text("Loomings")}), 4)}), 4);
  const Bytes contents = Frame("CTOC", Join({Text("toc"), {0x00, 0x03, 0x01}, Text("ch1"), {0x00},
                                              Frame("TIT2", Join({{0x00}, Text("Contents")}), 4)}), 4);
  const Bytes image = WithAudioAndV1(Tag(4, Join({chapter, contents})));
  const taglayout::Layout layout = LayOutImage(image);
  ExpectSoundTree(layout.Root, image);
  const taglayout::LayoutNode& chap = layout.Root.Children[0].Children[1];
  ASSERT_TRUE(chap.Frame);
  EXPECT_EQ(chap.Frame->DeclaredName, "name of CHAP");
  std::vector<std::string> labels;
  for (const taglayout::LayoutNode& child : chap.Children) labels.push_back(child.Label);
  EXPECT_EQ(labels, (std::vector<std::string>{"frame header", "element ID", "start time (ms)", "end time (ms)", "start offset",
                                              "end offset", "TIT2"}));
  EXPECT_EQ(chap.Children[3].Value, "1000");
  EXPECT_EQ(chap.Children[6].Kind, taglayout::NodeKind::Frame);
  EXPECT_EQ(chap.Children[6].Value, "Loomings");
  const taglayout::LayoutNode& toc = layout.Root.Children[0].Children[2];
  ASSERT_EQ(toc.Children.size(), 6u);
  EXPECT_EQ(toc.Children[2].Value, "top-level, ordered");
  EXPECT_EQ(toc.Children[4].Label, "child element ID");
  EXPECT_EQ(toc.Children[4].Value, "ch1");
  EXPECT_EQ(toc.Children[5].Value, "Contents");
  for (const taglayout::Finding& finding : layout.Findings) EXPECT_EQ(finding.Level, taglayout::Severity::Note) << finding.Text;
}

// A frame embedded in a chapter names the tag's groups and methods: it is tied to the GRID
// or ENCR frame that registers its symbol, or flagged when none does.
TEST(Chapters, EmbeddedFramesAreTiedToTheTagsRegistrations) {
  const auto chapter = [](const Bytes& embedded) { return Frame("CHAP", Join({Text("c"), {0x00}, Bytes(16, 0), embedded})); };
  const Bytes grouped = Frame("TIT2", {7, 0, 'x'}, 3, 0, 0x20);
  const Bytes encrypted = Frame("TALB", {9, 1, 2, 3}, 3, 0, 0x40);
  const taglayout::Layout layout = LayOutImage(Tag(3, Join({chapter(Join({grouped, encrypted})), kGroupSeven})));
  const taglayout::LayoutNode& chap = layout.Root.Children[0].Children[1];
  ASSERT_EQ(chap.Children.size(), 8u);
  EXPECT_EQ(chap.Children[6].Children[1].Value, "7, registered by GRID of grouper");
  EXPECT_EQ(chap.Children[7].Children[1].Label, "encryption method");
  std::vector<std::string> unregistered;
  for (const taglayout::Finding& finding : layout.Findings)
    if (finding.Kind == taglayout::kinds::kUnregisteredMethod.Name) unregistered.push_back(finding.Text);
  EXPECT_EQ(unregistered, std::vector<std::string>{"no ENCR frame registers encryption method 9"});
}

// Chapters inside chapters: nesting stops at a few levels, the rest shown as bytes.
TEST(Chapters, NestingIsBounded) {
  Bytes frames = Frame("TIT2", kTitle, 4);
  for (int level = 0; level < 50; ++level) frames = Frame("CHAP", Join({{'c', 0x00}, Bytes(16, 0), frames}), 4);
  const Bytes image = WithAudioAndV1(Tag(4, frames));
  const taglayout::Layout layout = LayOutImage(image);
  ExpectSoundTree(layout.Root, image);
  int depth = 0;
  for (const taglayout::LayoutNode* node = &layout.Root.Children[0].Children[1]; node->Kind == taglayout::NodeKind::Frame;
       node = &node->Children.back())
    ++depth;
  EXPECT_EQ(depth, 5);
}

// The names of the frames that the declared list lacks come from the documents.
TEST(FrameNames, TwoTwoAndOtherWritersFramesAreNamed) {
  const taglayout::Layout two = taglayout::LayOut(WithAudioAndV1(Tag(2, Frame22("TT2", {0x00, 'A'}))), {});
  EXPECT_EQ(two.Root.Children[0].Children[1].Frame->DeclaredName, "Title/Songname/Content description");
  const taglayout::Layout three = taglayout::LayOut(WithAudioAndV1(Tag(3, Frame("TCMP", {0x00, '1'}))),
                                                    [](std::string_view) { return std::string_view("(Unknown ID)"); });
  EXPECT_EQ(three.Root.Children[0].Children[1].Frame->DeclaredName, "Part of a compilation");
}

TEST(Id3v1, BlockNamedByVersionAndEnhancedBlockFound) {
  const Bytes enhanced = Join({Text("TAG+"), Text("A long title"), Bytes(48, 0), Bytes(120, 0), {3}, Text("Trance"), Bytes(24, 0),
                               Text("001:00"), Text("004:30")});
  const Bytes image = WithAudioAndV1(Tag(3, Frame("TIT2", kTitle)), enhanced);
  const taglayout::Layout layout = LayOutImage(image);
  ExpectSoundTree(layout.Root, image);
  const auto& blocks = layout.Root.Children;
  ASSERT_GE(blocks.size(), 3u);
  const taglayout::LayoutNode& plus = blocks[blocks.size() - 2];
  EXPECT_EQ(plus.Label, "ID3v1 enhanced (TAG+)");
  EXPECT_EQ(plus.Offset, image.size() - 128 - 227);
  EXPECT_EQ(plus.Value, "A long title");
  EXPECT_EQ(plus.Children[4].Value, "3 fast");
  EXPECT_EQ(blocks.back().Label, "ID3v1.0");  // WithAudioAndV1 gives it no track number
  const Bytes withTrack = Id3Image().PadTo(600).V1Block("T", "", "", "", "", 5, 0);
  EXPECT_EQ(LayOutImage(withTrack).Root.Children.back().Label, "ID3v1.1");
}

}  // namespace
