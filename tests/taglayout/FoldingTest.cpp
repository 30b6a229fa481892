// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "LayoutChecks.h"
#include "LayoutImages.h"

namespace {

using namespace layouttest;
using taglayout::Expansion;
using taglayout::Folding;
using taglayout::Layout;
using taglayout::LayoutNode;
using taglayout::NodeKind;

// Checks how a layout with too many siblings folds the rest into one More node, and how that node
// opens again. A case's image is laid out twice, folded and whole, and the whole layout is the
// reference for the folded one. One test compares the two at the fold. The next alternates
// FoldedRunAt with ExpandFolded until no More node is left, which must give the whole sibling list
// in order. The last tests look at the findings of folded nodes and at the children after the run.
constexpr std::size_t kCopies = 2500;  // two and a half windows of siblings

// One text frame of kCopies empty values: the encoding byte, then a terminator for each.
Bytes ManyEmptyValues() { return Tag(4, Frame("TIT2", Bytes(1 + kCopies, 0), 4)); }

// kCopies empty ID3v2.4 tags, one after the other.
Bytes ManyEmptyTags() {
  Bytes image;
  for (std::size_t i = 0; i < kCopies; ++i) image = Join({image, Tag(4, {})});
  return image;
}

// One tag of kCopies empty TXXX frames, then padding.
Bytes ManyEmptyFrames() {
  Bytes frames;
  for (std::size_t i = 0; i < kCopies; ++i) frames = Join({frames, Frame("TXXX", {})});
  return Tag(3, Join({frames, Bytes(10, 0)}));
}

struct FoldCase {
  const char* Name;
  Bytes Image;
  std::vector<std::size_t> ParentPath;  // the node whose children fold
  const char* MoreLabel;
  std::size_t ChildrenAfter;  // children shown after the More node
};

// The counts take in the children around the copies. The text frame has a header and an encoding
// field, so 2 + 2,500 less the 1,000 shown leaves 1,502. The tags stand directly under the root,
// which leaves 1,500. The tag of frames has a header and padding, and the padding stays visible
// after the More node, so 2,502 - 1,000 - 1 leaves 1,501.
std::vector<FoldCase> Cases() {
  return {
      {"ManyEmptyValues", ManyEmptyValues(), {0, 1}, "1,502 more values", 0},
      {"ManyEmptyTags", ManyEmptyTags(), {}, "1,500 more ID3v2 tags", 0},
      {"ManyEmptyFrames", ManyEmptyFrames(), {0}, "1,501 more frames", 1},
  };
}

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.Name; }

std::size_t NodeCount(const LayoutNode& node) {
  std::size_t count = 1;
  for (const LayoutNode& child : node.Children) count += NodeCount(child);
  return count;
}

// What tells two nodes apart in a listing.
std::string Summary(const LayoutNode& node) {
  // Offsets are part of the summary, so copies with the same content still differ by where they
  // stand. Of the children only the number is compared.
  return std::string(taglayout::KindName(node.Kind)) + " " + node.Label + " " + std::to_string(node.Offset) + "+" +
         std::to_string(node.Length) + " " + std::string(node.Value) + " " + std::to_string(node.Children.size());
}

class FoldingTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldingTest, FoldsPastAThousandSiblingsIntoOneCountingNode) {
  const FoldCase& c = GetParam();
  const Layout folded = LayOutImage(c.Image);
  const Layout whole = taglayout::LayOutFolding(c.Image, TestName, {}, Folding::Whole);
  ExpectSoundTree(folded.Root, c.Image);
  EXPECT_LT(NodeCount(folded.Root), 8 * taglayout::kMostChildren);

  const LayoutNode& parent = *taglayout::NodeAt(folded.Root, c.ParentPath);
  const LayoutNode& wholeParent = *taglayout::NodeAt(whole.Root, c.ParentPath);
  // Fatal on a mismatch, because the lines below index the children up to the More node.
  ASSERT_EQ(parent.Children.size(), taglayout::kShownSiblings + 1 + c.ChildrenAfter);
  for (std::size_t i = 0; i < taglayout::kShownSiblings; ++i)
    ASSERT_EQ(Summary(parent.Children[i]), Summary(wholeParent.Children[i])) << i;
  const LayoutNode& more = parent.Children[taglayout::kShownSiblings];
  // Worked out from the whole layout, while MoreLabel is a literal, so the count and the label are
  // checked independently.
  const std::size_t foldedCount = wholeParent.Children.size() - taglayout::kShownSiblings - c.ChildrenAfter;
  const LayoutNode& lastFolded = wholeParent.Children[taglayout::kShownSiblings + foldedCount - 1];
  EXPECT_EQ(more.Kind, NodeKind::More);
  EXPECT_EQ(more.Label, c.MoreLabel);
  EXPECT_EQ(more.FoldedCount, foldedCount);
  EXPECT_EQ(more.Offset, wholeParent.Children[taglayout::kShownSiblings].Offset);
  EXPECT_EQ(more.Offset + more.Length, lastFolded.Offset + lastFolded.Length);
}

TEST_P(FoldingTest, ExpandingAThousandAtATimeGivesEveryNodeOfTheWholeLayout) {
  const FoldCase& c = GetParam();
  const Layout folded = LayOutImage(c.Image);
  const Layout whole = taglayout::LayOutFolding(c.Image, TestName, {}, Folding::Whole);
  const LayoutNode& start = *taglayout::NodeAt(folded.Root, c.ParentPath);

  std::vector<std::string> shown;
  for (std::size_t i = 0; i < taglayout::kShownSiblings; ++i) shown.push_back(Summary(start.Children[i]));
  const LayoutNode* parent = &start;
  std::size_t index = taglayout::kShownSiblings;
  std::deque<Expansion> expansions;  // each holds the parent that the next expands in
  std::vector<taglayout::FoldWindow> windows;
  for (int round = 0; parent; ++round) {
    // Keeps a run that never gets shorter from looping forever; 1,500 siblings at 1,000 a round
    // need two rounds.
    ASSERT_LT(round, 5);
    const std::optional<taglayout::FoldedRun> run = taglayout::FoldedRunAt(*parent, index, windows);
    ASSERT_TRUE(run);
    std::optional<Expansion> next = taglayout::ExpandFolded(c.Image, TestName, {}, *run);
    ASSERT_TRUE(next);
    // The expansion has to outlive this round, since parent points into its tree and is read at
    // the start of the next one.
    const Expansion* expansion = &expansions.emplace_back(std::move(*next));
    const LayoutNode& expanded = *taglayout::NodeAt(expansion->Whole.Root, expansion->ParentPath);
    EXPECT_LE(expansion->End - expansion->Begin, taglayout::kShownSiblings + 1);
    parent = nullptr;
    for (std::size_t i = expansion->Begin; i < expansion->End; ++i) {
      if (expanded.Children[i].Kind == NodeKind::More) {
        parent = &expanded;
        index = i;
        windows = expansion->Windows;
      } else {
        shown.push_back(Summary(expanded.Children[i]));
      }
    }
  }
  // What follows the More node in the first layout, such as the padding, belongs to no folded run,
  // so it is added once, after the last expansion.
  for (std::size_t i = taglayout::kShownSiblings + 1; i < start.Children.size(); ++i)
    shown.push_back(Summary(start.Children[i]));

  const LayoutNode& wholeParent = *taglayout::NodeAt(whole.Root, c.ParentPath);
  ASSERT_EQ(shown.size(), wholeParent.Children.size());
  for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i], Summary(wholeParent.Children[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(Shapes, FoldingTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FoldCase>& param) { return std::string(param.param.Name); });

// The 1,000 shown tags give 999 findings, as the first tag is no second tag, and the 1,500 folded
// ones give a single finding with that count. That makes 1,000 findings standing for 2,499 tags.
TEST(FoldedFindings, RepeatsInAFoldedRunAreOneFindingWithTheirCount) {
  const Layout layout = LayOutImage(ManyEmptyTags());
  std::size_t secondTags = 0;
  const taglayout::Finding* counted = nullptr;
  for (const taglayout::Finding& finding : layout.Findings) {
    if (finding.Kind != taglayout::kinds::kSecondTag.Name) continue;
    ++secondTags;
    if (finding.Count > 1) counted = &finding;
  }
  // One for each shown tag but the first, and one for the folded ones.
  EXPECT_EQ(secondTags, taglayout::kShownSiblings);
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->Count, kCopies - taglayout::kShownSiblings);
  EXPECT_EQ(counted->NodePath, std::vector<std::size_t>{taglayout::kShownSiblings});
  EXPECT_EQ(counted->NodeOffset, layout.Root.Children[taglayout::kShownSiblings].Offset);
}

TEST(FoldedFindings, ChildrenOfAnotherKindStillShowAfterTheRun) {
  const Layout layout = LayOutImage(ManyEmptyFrames());
  const LayoutNode& tag = layout.Root.Children[0];
  EXPECT_EQ(tag.Children.back().Kind, NodeKind::Padding);
  EXPECT_EQ(tag.Children.back().Length, 10u);
}

}  // namespace
