// SPDX-License-Identifier: MIT
// Folded runs are counted without building each child where nothing would be said of it, or
// where it repeats the child before; the layout must be the one that building every folded
// child gives, node for node and finding for finding, in every window that expands it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;
using taglayout::Folding;
using taglayout::FoldWindow;
using taglayout::Layout;
using taglayout::LayoutNode;
using taglayout::NodeKind;

constexpr std::size_t kCopies = 2300;  // two thousand and more: past a window's thousand too

Bytes Repeated(const Bytes& piece, std::size_t copies) {
  Bytes all;
  all.reserve(piece.size() * copies);
  for (std::size_t i = 0; i < copies; ++i) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

// A text frame of ID3v2.4: the encoding byte, then the values as given.
Bytes Values24(std::uint8_t encoding, const Bytes& values, std::string_view id = "TIT2") {
  return Tag(4, Join({Frame(id, Join({{encoding}, values}), 4), Bytes(4, 0)}));
}

// The values, every seventh of them replaced by odd.
Bytes WithEverySeventh(const Bytes& value, const Bytes& odd, std::size_t copies) {
  Bytes all;
  for (std::size_t i = 0; i < copies; ++i) all = Join({all, i % 7 == 6 ? odd : value});
  return all;
}

// The bytes with a zero after each 0xFF, as unsynchronisation stores them.
Bytes Unsynchronised(const Bytes& bytes) {
  Bytes stored;
  for (const std::uint8_t b : bytes) {
    stored.push_back(b);
    if (b == 0xFF) stored.push_back(0x00);
  }
  return stored;
}

// The tag with the footer that its header announces.
Bytes WithFooter(const Bytes& tag) { return Join({tag, Text("3DI"), Bytes(tag.begin() + 3, tag.begin() + 10)}); }

// A TXXX frame of ID3v2.3 whose description is the number.
Bytes NumberedTxxx(std::size_t number) { return Frame("TXXX", Join({{0x00}, Text(std::to_string(number)), {0x00}, Text("v")})); }

// Text frames of their own texts, of the version: of one plain value, and every few (each
// every-th) of another encoding, of a fault in their text, of more than one value, of
// undefined status bits or of another ID.
Bytes VariedTextFrames(std::uint8_t version, std::size_t count, std::size_t every = 1) {
  Bytes frames;
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes number = Text(std::to_string(i));
    Bytes frame;
    switch (i % every == 0 ? i / every % 13 : 0) {
      case 1: frame = Frame("TIT2", Join({{0x01, 0xFF, 0xFE}, Bytes{'a', 0x00}, number}), version); break;  // odd: a fault
      case 2: frame = Frame("TIT2", {0x01, 0xFF, 0xFE}, version); break;                                       // a mark alone
      case 3: frame = Frame("TIT2", Join({{0x02, 0x00, 'b', 0x00}, {static_cast<std::uint8_t>('0' + i % 10)}}), version); break;
      case 4: frame = Frame("TIT2", Join({{0x03, 0xC3, 0xA9}, number}), version); break;
      case 5: frame = Frame("TIT2", Join({{0x03, 0xC3}, number}), version); break;  // invalid UTF-8
      case 6: frame = Frame("TIT2", Join({{0x00}, number, {0x00}, Text("two")}), version); break;
      case 7: frame = Frame("TIT2", Join({{0x00}, number}), version, 0x01); break;  // an undefined status bit
      case 8: frame = Frame("TCON", Join({{0x00, '(', '1', '7', ')'}, number}), version); break;
      case 9: frame = Frame("TYER", Join({{0x00}, number}), version); break;
      case 10: frame = Frame("TIT2", Join({{0x09}, number}), version); break;  // an unknown encoding
      case 11: frame = Frame("TIT2", Join({{0x00, 0xE9}, number}), version); break;
      default: frame = Frame("TIT2", Join({{0x00}, number}), version);
    }
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  return frames;
}

struct RunCase {
  const char* Name;
  Bytes Image;
  tagread::CodePage Page;
};

tagread::CodePage Page(std::string_view name) { return *tagread::CodePage::Find(name); }

std::vector<RunCase> Cases() {
  const Bytes utf16Value = {0xFF, 0xFE, 'a', 0x00, 0x00, 0x00};
  Bytes varied;  // TXXX frames, each of its own description, then empty ones
  for (std::size_t i = 0; i < 1500; ++i) varied = Join({varied, NumberedTxxx(i)});
  const Bytes chapter = Frame("CHAP", Join({Text("c"), {0x00}, Bytes(16, 0), Frame("TIT2", {0x00, 'x'})}));
  return {
      {"EmptyLatin1Values", Values24(0, Bytes(kCopies, 0)), {}},
      {"LatinValuesEndingUnterminated", Values24(0, Join({Repeated(Text(std::string("ab\0", 3)), kCopies), Text("end")})), {}},
      {"LatinValuesEndingInExtraTerminators", Values24(0, Join({Repeated(Text(std::string("\xE9\0", 2)), kCopies), Bytes(3, 0)})), {}},
      {"CodePageValuesSomeUndecodable", Values24(0, WithEverySeventh({'a', 0x00}, {0x81, 0x00}, kCopies)), Page("CP932")},
      {"CodePageValuesSomeNotAscii", Values24(0, WithEverySeventh({'a', 0x00}, {0xC0, 0x00}, kCopies)), Page("CP1251")},
      {"Utf8ValuesSomeInvalid", Values24(3, WithEverySeventh({0xC3, 0xA9, 0x00}, {0xC3, 0x00}, kCopies)), {}},
      {"Utf8PageForLatinValues", Values24(0, WithEverySeventh({'a', 0x00}, {0xEF, 0xBF, 0xBD, 0x00}, kCopies)), Page("UTF-8")},
      {"Utf16ValuesSomeWithoutMark", Values24(1, WithEverySeventh(utf16Value, {'b', 0x00, 0x00, 0x00}, kCopies)), {}},
      {"Utf16ValuesOddLength", Values24(1, Join({Repeated(utf16Value, kCopies), {0xFF, 0xFE, 'c'}})), {}},
      {"Utf16BigEndianValuesSomeMarked", Values24(2, WithEverySeventh({0x00, 'a', 0x00, 0x00}, {0xFE, 0xFF, 0x00, 'a', 0x00, 0x00}, kCopies)), {}},
      {"EmptyUtf16Values", Values24(1, Bytes(2 * kCopies + 1, 0)), {}},
      {"UnknownEncodingValues", Values24(7, Repeated({'z', 0x00}, kCopies)), {}},
      {"UserValues", Values24(0, Join({Text("desc"), {0x00}, Repeated({'1', 0x00}, kCopies)}), "TXXX"), {}},
      {"GenreValues", Values24(0, Repeated({'1', '7', 0x00}, kCopies), "TCON"), {}},
      {"EmptyPairs", Values24(0, Bytes(2 * kCopies, 0), "TIPL"), {}},
      {"PairsEndingInARoleAlone", Values24(0, Join({Repeated(Text(std::string("r\0p\0", 4)), kCopies), Text("r")}), "TIPL"), {}},
      {"Utf16PairsOfAnOddCount", Values24(1, Repeated(utf16Value, 2 * kCopies + 1), "TMCL"), {}},
      {"InvolvedPeopleOfVersion23", Tag(3, Frame("IPLS", Join({{0x00}, Repeated(Text(std::string("r\0\xFF\0", 4)), kCopies)}))), {}},
      {"EmptyTags", Repeated(Tag(4, {}), kCopies), {}},
      {"TagsWithFramesThenAudio", WithAudioAndV1(Repeated(Tag(3, Frame("TIT2", {0x00, 'a'})), kCopies)), {}},
      {"TagsEveryFewOfAnotherVersion", WithEverySeventh(Tag(4, {}), Tag(3, Frame("TYER", {0x00, '1'})), kCopies), {}},
      {"TagsTheLastPastTheFile", Join({Repeated(Tag(4, {}), kCopies), Id3Image().V2Header(4, 0, 50).Image}), {}},
      {"TagsWithFooters", Repeated(WithFooter(Tag(4, Frame("TIT2", {0x00, 'a'}, 4), 0x10)), kCopies), {}},
      {"MisplacedTags", Join({Text("junk"), Repeated(Tag(4, {}), kCopies)}), {}},
      {"MisplacedTagsSomeAfterJunkThenAudio", WithAudioAndV1(Join({Text("junk"), WithEverySeventh(Tag(4, {}), Join({Text("junk"), Tag(3, {})}), kCopies)})), {}},
      {"DistinctTextFrames23", Tag(3, Join({VariedTextFrames(3, kCopies), Bytes(4, 0)})), {}},
      {"DistinctTextFrames24", Tag(4, VariedTextFrames(4, kCopies)), {}},
      {"DistinctTextFramesAFewVaried23", Tag(3, VariedTextFrames(3, kCopies, 37)), {}},
      {"DistinctTextFramesAFewVaried24", Tag(4, VariedTextFrames(4, kCopies, 37)), {}},
      {"DistinctTextFramesInAPage", Tag(3, VariedTextFrames(3, kCopies)), Page("CP1251")},
      {"DistinctTextFramesUnsynchronised", Tag(4, VariedTextFrames(4, kCopies), 0x80), {}},
      {"DistinctTextFramesOfWholeTagUnsynchronised", Tag(3, Unsynchronised(VariedTextFrames(3, kCopies)), 0x80), {}},
      {"EmptyFramesThenPadding", Tag(3, Join({Repeated(Frame("TXXX", {}), kCopies), Bytes(10, 0)})), {}},
      {"RepeatedTextFrames", Tag(3, Repeated(Frame("TIT2", {0x00, 'a'}), kCopies)), {}},
      {"FramesOfOwnDescriptionsThenEmpty", Tag(3, Join({varied, Repeated(Frame("TXXX", {}), kCopies)})), {}},
      {"FramesOfAnotherVersion", Tag(4, WithEverySeventh(Frame("TIT2", {0x00, 'a'}, 4), Frame("TYER", {0x00, '1'}, 4), kCopies)), {}},
      {"FramesOfPlainSizes", Tag(4, Repeated(Id3Image().Raw("TIT2").UInt32BE(200).Byte(0).Byte(0).Append(Join({{0x00}, Bytes(199, 'p')})).Image, kCopies)), {}},
      {"FramesOfVersion22", Tag(2, Repeated(Frame22("TT2", {0x00, 'a'}), kCopies)), {}},
      {"FramesUnsynchronised", Tag(4, Repeated(Frame("TIT2", {0x00, 0xFF, 0x00, 'a'}, 4), kCopies), 0x80), {}},
      {"TagUnsynchronised", Tag(3, Unsynchronised(Repeated(Frame("TIT2", {0x00, 0xFF, 'a'}), kCopies)), 0x80), {}},
      {"CompressedFrames", Tag(3, Repeated(Frame("TIT2", Join({Id3Image().UInt32BE(301).Image, Compress(Join({{0x00}, Bytes(300, 'x')}))}), 3, 0, 0x80), kCopies)), {}},
      {"GroupedFrames", Tag(3, Repeated(Frame("TIT2", {0x01, 0x00, 'a'}, 3, 0, 0x20), kCopies)), {}},
      {"Chapters", Tag(4, Repeated(chapter, kCopies)), {}},
      {"CompressedValues", Tag(4, Frame("TXXX", Join({Id3Image().Syncsafe32(3 * kCopies + 3).Image,
                                                      Compress(Join({{0x00, 'd', 0x00}, Repeated({'v', 0x00, 0x00}, kCopies)}))}), 4, 0, 0x09)), {}},
  };
}

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.Name; }

// The first node where the layouts differ, by its path; empty when they agree.
std::string FirstDifference(const LayoutNode& a, const LayoutNode& b, const std::string& path = "/") {
  if (a.Kind != b.Kind || a.Label != b.Label || a.Offset != b.Offset || a.Length != b.Length || a.Value != b.Value ||
      a.FoldedCount != b.FoldedCount || a.DecodedBytes != b.DecodedBytes || a.Children.size() != b.Children.size())
    return path + " " + a.Label + " against " + b.Label + ", " + std::to_string(a.Children.size()) + " children against " +
           std::to_string(b.Children.size()) + ", " + std::to_string(a.FoldedCount) + " folded against " + std::to_string(b.FoldedCount);
  for (std::size_t i = 0; i < a.Children.size(); ++i)
    if (std::string found = FirstDifference(a.Children[i], b.Children[i], path + std::to_string(i) + "/"); !found.empty()) return found;
  return "";
}

std::vector<std::string> Findings(const Layout& layout) {
  std::vector<std::string> all;
  for (const taglayout::Finding& finding : layout.Findings) {
    std::string path;
    for (const std::size_t index : finding.NodePath) path += "/" + std::to_string(index);
    all.push_back(std::string(finding.Kind) + " " + std::to_string(static_cast<int>(finding.Level)) + " " +
                  std::to_string(finding.NodeOffset) + " " + path + " x" + std::to_string(finding.Count) + " " + finding.Text);
  }
  return all;
}

std::size_t MoreNodes(const LayoutNode& node) {
  std::size_t count = node.Kind == NodeKind::More;
  for (const LayoutNode& child : node.Children) count += MoreNodes(child);
  return count;
}

// Compares the layout counted quickly with the one built child by child, in the windows
// given, then in the window of each More node it holds, depth levels of windows down.
void ExpectSameInEveryWindow(const RunCase& c, const std::vector<FoldWindow>& windows, int depth, std::size_t& compared) {
  const Layout quick = taglayout::LayOutFolding(c.Image, TestName, c.Page, Folding::Folded, windows);
  const Layout slow = taglayout::LayOutFolding(c.Image, TestName, c.Page, Folding::FoldedOneByOne, windows);
  ++compared;
  ExpectSoundTree(quick.Root, c.Image);
  ASSERT_EQ(FirstDifference(quick.Root, slow.Root), "") << windows.size() << " windows";
  ASSERT_EQ(Findings(quick), Findings(slow)) << windows.size() << " windows";
  if (depth == 0) return;
  // Every More node of the layout, each opened in the window that expands it.
  std::vector<std::pair<const LayoutNode*, std::vector<FoldWindow>>> parents = {{&quick.Root, windows}};
  while (!parents.empty()) {
    const auto [parent, shown] = parents.back();
    parents.pop_back();
    for (std::size_t i = 0; i < parent->Children.size(); ++i) {
      const LayoutNode& child = parent->Children[i];
      if (child.Kind != NodeKind::More) {
        if (MoreNodes(child) > 0) parents.push_back({&child, shown});
        continue;
      }
      const std::optional<taglayout::FoldedRun> run = taglayout::FoldedRunAt(*parent, i, shown);
      ASSERT_TRUE(run);
      std::vector<FoldWindow> deeper = run->Ancestors;
      deeper.push_back(run->Window);
      ExpectSameInEveryWindow(c, deeper, depth - 1, compared);
    }
  }
}

class FoldedRunsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(FoldedRunsTest, CountedQuicklyIsTheLayoutBuiltChildByChild) {
  const RunCase& c = GetParam();
  std::size_t compared = 0;
  ExpectSameInEveryWindow(c, {}, 2, compared);
  // Each case folds: its runs are what is compared.
  EXPECT_GT(compared, 1u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FoldedRunsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.Name); });

TEST(FoldedRuns, AFoldedRunOfEmptyFramesCountsTheirFindingAtTheMoreNode) {
  const Bytes image = Tag(3, Join({Repeated(Frame("TXXX", {}), kCopies), Bytes(10, 0)}));
  const Layout layout = LayOutImage(image);
  const LayoutNode& tag = layout.Root.Children[0];
  const std::size_t more = taglayout::kShownSiblings;  // the header and 999 frames show
  ASSERT_EQ(tag.Children[more].Kind, NodeKind::More);
  EXPECT_EQ(tag.Children[more].FoldedCount, kCopies - taglayout::kShownSiblings + 1);
  std::uint64_t zeroSize = 0;
  for (const taglayout::Finding& finding : layout.Findings)
    if (finding.Kind == taglayout::kinds::kZeroSizeFrame.Name && finding.NodePath == std::vector<std::size_t>{0, more})
      zeroSize += finding.Count;
  EXPECT_EQ(zeroSize, kCopies - taglayout::kShownSiblings + 1);
}

}  // namespace
