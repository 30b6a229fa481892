// SPDX-License-Identifier: MIT
// The layout of the input's bytes, held to its promises: every node inside its parent and
// the bytes, children in order and apart, each node's bytes its own stretch, findings at
// nodes that exist, and the same layout for the same bytes. AddressSanitizer sees any read
// outside the input, which is its own exact-size allocation. Laid out again in a code page
// that the last byte picks, the tree keeps its shape: a page changes values alone. What
// compressed frames inflate to stays within the one cap of the layout. The nodes stay within
// their budget: no node holds more children than a fold lets through, and the whole tree no
// more than a few nodes for each byte. Folded runs counted quickly agree with building each
// of their children. Streamed, node by node, the layout that folds nothing sends every node
// and finding that the whole one holds, in the same order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Checks.h"
#include "CodePage.h"
#include "FileLayout.h"
#include "Inflate.h"
#include "NodeSink.h"

namespace {

using fuzz::Require;

// Kept for the whole run, as a loaded list keeps its names.
std::string_view Name(std::string_view id) {
  static std::set<std::string, std::less<>> names;
  return *names.insert("name " + std::string(id)).first;
}

// A header of ten bytes is six nodes, the most that so few bytes make; the rest is room.
constexpr std::size_t kNodesPerByte = 4;
constexpr std::size_t kNodesBeyond = 64;

// The nodes in node's tree; fails once a node holds more children than folding lets through.
std::size_t CountNodes(const taglayout::LayoutNode& node) {
  Require(node.Children.size() <= taglayout::kMostChildren + 1, "folding bounds a node's children");
  std::size_t count = 1;
  for (const taglayout::LayoutNode& child : node.Children) count += CountNodes(child);
  return count;
}

void CheckNode(const taglayout::LayoutNode& node, std::span<const std::uint8_t> bytes) {
  Require(node.Offset <= bytes.size() && node.Length <= bytes.size() - node.Offset, "a node lies inside the bytes");
  Require(node.Bytes.data() == bytes.data() + node.Offset || node.Length == 0, "a node's bytes are its stretch");
  Require(node.Bytes.size() == node.Length, "a node's bytes are as long as the node");
  Require(fuzz::IsValidUtf8(node.Label) && fuzz::IsValidUtf8(node.Value), "labels and values are UTF-8");
  std::uint64_t next = node.Offset;
  for (const taglayout::LayoutNode& child : node.Children) {
    Require(child.Offset >= next, "children are in order and do not overlap");
    Require(child.Length <= node.Offset + node.Length - child.Offset, "a child lies inside its parent");
    next = child.Offset + child.Length;
    CheckNode(child, bytes);
  }
}

// The bytes that nodes hold beyond their stored ones: what their compressed frames inflated to.
std::uint64_t InflatedBeyondStored(const taglayout::LayoutNode& node) {
  std::uint64_t beyond = node.DecodedBytes.size() > node.Length ? node.DecodedBytes.size() - node.Length : 0;
  for (const taglayout::LayoutNode& child : node.Children) beyond += InflatedBeyondStored(child);
  return beyond;
}

void CheckSame(const taglayout::LayoutNode& a, const taglayout::LayoutNode& b) {
  Require(a.Kind == b.Kind && a.Label == b.Label && a.Offset == b.Offset && a.Length == b.Length && a.Value == b.Value &&
              a.DecodedBytes == b.DecodedBytes && a.Children.size() == b.Children.size(),
          "the same bytes give the same layout");
  for (std::size_t i = 0; i < a.Children.size(); ++i) CheckSame(a.Children[i], b.Children[i]);
}

void CheckSameShape(const taglayout::LayoutNode& a, const taglayout::LayoutNode& b) {
  Require(a.Kind == b.Kind && a.Offset == b.Offset && a.Length == b.Length && a.Children.size() == b.Children.size(),
          "a code page changes no node's place");
  for (std::size_t i = 0; i < a.Children.size(); ++i) CheckSameShape(a.Children[i], b.Children[i]);
}

// Every event with every field a writer may show.
class Recorder final : public taglayout::NodeSink {
 public:
  void Open(const taglayout::LayoutNode& node, std::size_t depth) override {
    Text += "<" + std::to_string(depth) + std::string(taglayout::KindName(node.Kind)) + "|" + node.Label + "|" +
            std::to_string(node.Offset) + "|" + std::to_string(node.Length) + "|" + std::string(node.Value) + "|" +
            std::to_string(node.FoldedCount) + "|" + std::to_string(node.Bytes.size());
    if (node.Frame) {
      Text += "|" + node.Frame->ID + "|" + std::string(node.Frame->DeclaredName) + "|" + std::to_string(node.Frame->DeclaredSize) +
              "|" + std::to_string(node.Frame->FlagBytes);
      for (const std::string& flag : node.Frame->Flags) Text += "|" + flag;
    }
    if (node.Picture)
      Text += "|" + node.Picture->Format + "|" + std::to_string(node.Picture->Width) + "|" + std::to_string(node.Picture->Height) +
              (node.Picture->Decoded ? "|decoded" : "");
  }
  void Close(std::size_t depth) override { Text += ">" + std::to_string(depth); }
  void Found(const taglayout::Finding& finding) override {
    Text += "!" + std::string(finding.Kind) + "|" + std::string(taglayout::SeverityName(finding.Level)) + "|" +
            std::to_string(finding.NodeOffset) + "|";
    for (const std::size_t index : finding.NodePath) Text += std::to_string(index) + ",";
    Text += "|" + finding.Text + "|" + std::to_string(finding.Count);
  }
  std::string Text;
};

void CheckStreamed(std::span<const std::uint8_t> bytes) {
  const taglayout::Layout whole = taglayout::LayOutFolding(bytes, Name, {}, taglayout::Folding::Whole);
  Recorder held;
  taglayout::SendLayout(whole, held);
  Recorder shipped;
  taglayout::LayOutStreamed(bytes, Name, {}, shipped);
  Require(shipped.Text == held.Text, "a streamed layout sends what the whole layout holds");
  Recorder fewest;
  taglayout::LayOutStreamed(bytes, Name, {}, fewest, taglayout::kFewestKeptChildren);
  Require(fewest.Text == held.Text, "a layout that keeps few children whole sends what the whole layout holds");
}

// Everything that tells two layouts apart: each node whole, each finding whole.
void CheckIdentical(const taglayout::LayoutNode& a, const taglayout::LayoutNode& b) {
  Require(a.Kind == b.Kind && a.Label == b.Label && a.Offset == b.Offset && a.Length == b.Length && a.Value == b.Value &&
              a.FoldedCount == b.FoldedCount && a.DecodedBytes == b.DecodedBytes && a.Children.size() == b.Children.size(),
          "a folded run counted quickly gives the nodes that building it does");
  for (std::size_t i = 0; i < a.Children.size(); ++i) CheckIdentical(a.Children[i], b.Children[i]);
}

void CheckIdentical(const taglayout::Layout& a, const taglayout::Layout& b) {
  CheckIdentical(a.Root, b.Root);
  Require(a.Findings.size() == b.Findings.size(), "a folded run counted quickly gives the findings that building it does");
  for (std::size_t i = 0; i < a.Findings.size(); ++i) {
    const taglayout::Finding& x = a.Findings[i];
    const taglayout::Finding& y = b.Findings[i];
    Require(x.Kind == y.Kind && x.Level == y.Level && x.NodeOffset == y.NodeOffset && x.NodePath == y.NodePath &&
                x.Text == y.Text && x.Count == y.Count,
            "a folded run counted quickly gives the findings that building it does");
  }
}

// The first More node under node, by the windows that show it; false when there is none.
bool FirstMore(const taglayout::LayoutNode& node, std::vector<taglayout::FoldWindow>& windows) {
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    if (node.Children[i].Kind == taglayout::NodeKind::More) {
      const std::optional<taglayout::FoldedRun> run = taglayout::FoldedRunAt(node, i, windows);
      windows.push_back(run->Window);
      return true;
    }
    if (FirstMore(node.Children[i], windows)) return true;
  }
  return false;
}

// Folded runs are counted without building every child; the layout is the one that building
// each gives, folded as it stands and in the window of its first More node.
void CheckQuickCountAgrees(std::span<const std::uint8_t> bytes, const taglayout::Layout& layout) {
  using taglayout::Folding;
  CheckIdentical(layout, taglayout::LayOutFolding(bytes, Name, {}, Folding::FoldedOneByOne));
  std::vector<taglayout::FoldWindow> windows;
  if (!FirstMore(layout.Root, windows)) return;
  CheckIdentical(taglayout::LayOutFolding(bytes, Name, {}, Folding::Folded, windows),
                 taglayout::LayOutFolding(bytes, Name, {}, Folding::FoldedOneByOne, windows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const taglayout::Layout layout = taglayout::LayOut(bytes, Name);
  Require(layout.Root.Offset == 0 && layout.Root.Length == size, "the root is the whole input");
  CheckNode(layout.Root, bytes);
  Require(InflatedBeyondStored(layout.Root) <= taglayout::kInflateCap && layout.Store->InflatedBytes <= taglayout::kInflateCap,
          "inflation stays within its cap");
  Require(CountNodes(layout.Root) <= kNodesBeyond + kNodesPerByte * size, "the nodes stay within their budget");
  for (const taglayout::Finding& finding : layout.Findings) {
    const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, finding.NodePath);
    Require(node != nullptr && node->Offset == finding.NodeOffset, "a finding points at its node");
    Require(fuzz::IsValidUtf8(finding.Text), "findings are UTF-8");
  }
  const taglayout::Layout again = taglayout::LayOut(bytes, Name);
  CheckSame(layout.Root, again.Root);
  Require(layout.Findings.size() == again.Findings.size(), "the same bytes give the same findings");
  CheckStreamed(bytes);
  CheckQuickCountAgrees(bytes, layout);

  if (size == 0) return 0;
  const std::string_view pageName = tagread::kCodePageNames[data[size - 1] % tagread::kCodePageNames.size()];
  const taglayout::Layout inPage = taglayout::LayOut(bytes, Name, *tagread::CodePage::Find(pageName));
  CheckNode(inPage.Root, bytes);
  CheckSameShape(layout.Root, inPage.Root);
  for (const taglayout::Finding& finding : inPage.Findings) {
    const taglayout::LayoutNode* node = taglayout::NodeAt(inPage.Root, finding.NodePath);
    Require(node != nullptr && node->Offset == finding.NodeOffset, "a finding in a page points at its node");
  }
  return 0;
}
