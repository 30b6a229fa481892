// SPDX-License-Identifier: MIT
#include "Draft.h"

#include <algorithm>

#include "LayoutProgress.h"

namespace taglayout {
namespace {

// 2096152 as "2,096,152".
std::string GroupedNumber(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so an inserted comma never shifts a place still to come: 2096152 becomes
  // 2096,152 and then 2,096,152. Three digits or fewer skip the loop.
  for (std::size_t at = digits.size(); at > 3;) {
    at -= 3;
    digits.insert(at, 1, ',');
  }
  return digits;
}

std::string_view FoldedNoun(NodeKind kind) {
  switch (kind) {
    case NodeKind::Id3v2: return "ID3v2 tags";
    case NodeKind::Frame: return "frames";
    case NodeKind::Field: return "values";
    case NodeKind::Unknown: return "unknown stretches";
    default: return "nodes";
  }
}

// More than the kinds of finding there are, so that every kind at a More node is found.
constexpr std::size_t kFindingsLookedBack = 128;

}  // namespace

Draft::Draft(LayoutStore& store, NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
             std::string_view value)
    : Store(&store), Node(store.NodeResource), ShownSiblings(store.ShownSiblings) {
  NoteLayoutReached(store, offset);
  Fill(Node, kind, label, offset, length, value);
  // A window is recognised by the node's kind and offset together; if several match, the last one
  // sets ShowFrom.
  for (const FoldWindow& window : store.Windows)
    if (window.ParentKind == kind && window.ParentOffset == offset) ShowFrom = window.First;
}

// Reads the state before the next child is counted, so ask before adding it. With ShownSiblings 3
// and no window, children A A A A B B show three A, fold the fourth, show the first B because the
// kind changes, and fold the second B into a new More node.
bool Draft::Folds(NodeKind kind) const {
  if (ChildCount < ShowFrom || Store->InflatedNodesLeft == 0) return true;
  const std::size_t leading = ShowFrom > 0 ? 1 : 0;  // the More node of the children before
  const std::size_t shown = Node.Children.size() - leading;
  if (shown < ShownSiblings) return false;
  // A child of another kind normally ends the run and shows. Once kMostChildren nodes are there it
  // folds too, so alternating kinds cannot grow the node without bound.
  if (MoreIndex != kNoMore) return MoreKind == kind || Node.Children.size() >= kMostChildren + leading;
  return Node.Children.back().Kind == kind || Node.Children.size() >= kMostChildren + leading;
}

std::uint64_t Draft::FoldingRun(NodeKind kind) const {
  if (!Store->CountFoldedRuns || !Folds(kind)) return 0;
  // Once the shown children are full, every further child of the run's kind folds; before a
  // window, the children up to its first.
  if (Store->InflatedNodesLeft == 0 || ChildCount >= ShowFrom) return static_cast<std::uint64_t>(-1);
  // Before the window children fold whatever their kind, but only up to its first: with ShowFrom
  // 1000 and 400 children met, 600 are certain.
  return ShowFrom - ChildCount;
}

// count must be at least 1 and end no less than offset, as both subtractions are unsigned. FoldIn
// stretches the More node over the whole run but counts one child, so a run of 500 adds the other
// 499 to both counters afterwards.
std::size_t Draft::FoldRun(NodeKind kind, std::uint64_t count, std::uint64_t offset, std::uint64_t end) {
  NoteLayoutReached(*Store, end);
  const std::size_t index = FoldIn(kind, offset, end - offset);
  ChildCount += count - 1;
  Node.Children[index].FoldedCount += count - 1;
  return index;
}

void Draft::CountFindings(std::size_t index, std::span<const Finding> findings, std::uint64_t times) {
  // The text is copied because the caller keeps its findings; a finding counted twice in one child
  // becomes 1000 over 500 children.
  for (const Finding& finding : findings) CountAt(index, finding.Kind, finding.Level, std::string(finding.Text), finding.Count * times);
}

std::size_t Draft::Add(NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
                       std::string_view value) {
  NoteLayoutReached(*Store, offset);
  if (Folds(kind)) return FoldIn(kind, offset, length);
  // Must come before the new child is appended, since the stream writes out whichever child is
  // last.
  Stream.BeforeChild(*this);
  ++ChildCount;
  CountShown();
  CloseMore();
  Fill(Node.Children.emplace_back(Node.Children.get_allocator().resource()), kind, label, offset, length, value);
  Stream.AfterAdd(*this);
  // Taken after AfterAdd, which may erase an old stub and shift this child down by one.
  return Node.Children.size() - 1;
}

// Asks Folds again now that the child is built, since its own nodes may have used up the inflated
// limit meanwhile. A folded child's node is dropped; its findings, however deep, are counted at
// the More node.
std::size_t Draft::Adopt(Draft&& child) {
  if (Folds(child.Node.Kind)) {
    const std::size_t index = FoldIn(child.Node.Kind, child.Node.Offset, child.Node.Length);
    for (Finding& finding : child.Findings)
      CountAt(index, finding.Kind, finding.Level, std::move(finding.Text), finding.Count);
    return index;
  }
  // Labels the child's last More node and empties its stubs first, so that whatever is kept or
  // written out next is complete.
  child.Finish();
  if (const std::optional<std::size_t> letGo = Stream.Adopt(*this, std::move(child))) return *letGo;
  ++ChildCount;
  CountShown();
  CloseMore();
  const std::size_t index = Node.Children.size();
  for (Finding& finding : child.Findings) {
    finding.NodePath.insert(finding.NodePath.begin(), index);
    Findings.push_back(std::move(finding));
  }
  Node.Children.push_back(std::move(child.Node));
  return index;
}

void Draft::FlagChild(std::size_t index, FindingKind kind, std::string text) {
  // Holds only while the run is open; CloseMore resets MoreIndex, and later findings at that node
  // are then recorded one by one.
  if (index == MoreIndex) {
    CountAt(index, kind.Name, kind.Level, std::move(text), 1);
    return;
  }
  if (Stream.FlagsLetGo(*this, index, kind, text)) return;
  std::vector<std::size_t> path = NewPath();
  path.push_back(index);
  Findings.push_back({kind.Name, kind.Level, Node.Children[index].Offset, std::move(path), std::move(text)});
}

void Draft::Finish() {
  // Comes first because MoreIndex is a position among the children, and emptying the stubs erases
  // children.
  CloseMore();
  Stream.Finish(*this);
}

void Draft::CountShown() const {
  // A child built inside a folded sibling is given back with it and never shows.
  if (Store->InflatedNodesLeft != LayoutStore::kNoNodeLimit && Store->NodeResource == &Store->Memory)
    --Store->InflatedNodesLeft;
}

void Draft::CloseMore() {
  if (MoreIndex == kNoMore) return;
  LayoutNode& more = Node.Children[MoreIndex];
  more.Label = GroupedNumber(more.FoldedCount) + " more " + std::string(FoldedNoun(MoreMixed ? NodeKind::More : MoreKind));
  more.Value.clear();
  MoreIndex = kNoMore;
}

void Draft::Fill(LayoutNode& node, NodeKind kind, std::string_view label, std::uint64_t offset, std::uint64_t length,
                 std::string_view value) const {
  node.Kind = kind;
  node.Label = label;
  node.Offset = offset;
  node.Length = length;
  // The stretch must lie within the store's bytes, since subspan does not check it.
  node.Bytes = Store->Bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  node.Value = value;
}

std::size_t Draft::FoldIn(NodeKind kind, std::uint64_t offset, std::uint64_t length) {
  ++ChildCount;
  if (MoreIndex == kNoMore) {
    Fill(Node.Children.emplace_back(Node.Children.get_allocator().resource()), NodeKind::More, "more", offset, length, {});
    MoreIndex = Node.Children.size() - 1;
    MoreKind = kind;
    MoreMixed = false;
  }
  LayoutNode& more = Node.Children[MoreIndex];
  MoreMixed = MoreMixed || MoreKind != kind;
  // Children may overlap or nest, so the end only grows: a More node over 100 to 150 keeps its end
  // for a child at 120 of length 10, and reaches 170 for one at 150 of length 20.
  const std::uint64_t end = std::max(more.Offset + more.Length, offset + length);
  more.Length = end - more.Offset;
  more.Bytes = Store->Bytes.subspan(static_cast<std::size_t>(more.Offset), static_cast<std::size_t>(more.Length));
  ++more.FoldedCount;
  return MoreIndex;
}

void Draft::CountAt(std::size_t index, std::string_view kind, Severity level, std::string&& text, std::uint64_t count) {
  // The findings at the trailing More node are among the last ones: only a few kinds of
  // finding about the node itself can come between them.
  std::size_t looked = 0;
  for (auto finding = Findings.rbegin(); finding != Findings.rend() && looked < kFindingsLookedBack; ++finding, ++looked) {
    if (finding->NodePath.size() != 1 || finding->NodePath[0] != index) continue;
    if (finding->Kind == kind) {
      // Only the count grows; the text of the first finding of this kind stands for all of them.
      finding->Count += count;
      return;
    }
  }
  std::vector<std::size_t> path = NewPath();
  path.push_back(index);
  Findings.push_back({kind, level, Node.Children[index].Offset, std::move(path), std::move(text), count});
}

// Decides before the child is drafted, so childKind must be the kind it will have. The sizes of
// Frames and Pictures are noted so that the destructor can cut off what the child adds.
FoldScope::FoldScope(const Draft& parent, NodeKind childKind)
    : Store(*parent.Store),
      Active(parent.Folds(childKind) || parent.Stream.LetsGoNext(parent)),
      Previous(Store.NodeResource),
      FrameCount(Store.Frames.size()),
      PictureCount(Store.Pictures.size()) {
  if (Active) Store.NodeResource = &Scratch;
}

FoldScope::~FoldScope() {
  if (!Active) return;
  // Puts back the resource found on entry, which may be an outer scope's Scratch, so scopes must
  // end in reverse order. The details go with the nodes they belong to.
  Store.NodeResource = Previous;
  Store.Frames.resize(FrameCount);
  Store.Pictures.resize(PictureCount);
}

// Active only when no limit is set yet, so an inner scope neither resets the count nor lifts it on
// leaving. With 300 stored bytes, 300 nodes may show; at 0 Folds folds every further child.
InflatedFieldsScope::InflatedFieldsScope(LayoutStore& store, std::uint64_t storedLength)
    : Store(store),
      Active(store.InflatedNodesLeft == LayoutStore::kNoNodeLimit && store.ShownSiblings != static_cast<std::size_t>(-1)) {
  if (Active) Store.InflatedNodesLeft = storedLength;
}

InflatedFieldsScope::~InflatedFieldsScope() {
  if (Active) Store.InflatedNodesLeft = LayoutStore::kNoNodeLimit;
}

}  // namespace taglayout
