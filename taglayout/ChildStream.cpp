// SPDX-License-Identifier: MIT
#include "ChildStream.h"

#include <algorithm>

#include "Draft.h"
#include "NodeRecords.h"

namespace taglayout {
namespace {

// Lets a streamed draft drop its finished children while the layout is still being built. A child
// comes in through Adopt, or is built in place between AfterAdd and the next BeforeChild; its
// nodes then go to the sink or a spill, while a stub waits for findings. Once more than kStubs
// wait, the oldest leaves and its findings are spilled. From Kept on, the draft's children and
// Stubs match one to one. Finish must empty the stubs before a parent takes the draft or
// SendFindings runs.
bool ByNode(const Finding& a, const Finding& b) { return a.NodePath < b.NodePath; }

// held's findings in their order, merged with those of a spill that are in order already;
// a spilled one goes first where two point at the same node, since it was found first.
template <typename Take>
void Merge(std::vector<Finding>& held, FindingReader& spilled, Take take) {
  std::stable_sort(held.begin(), held.end(), ByNode);
  const Finding* next = spilled.Next();
  for (const Finding& finding : held) {
    while (next && !ByNode(finding, *next)) {
      take(*next);
      next = spilled.Next();
    }
    take(finding);
  }
  for (; next; next = spilled.Next()) take(*next);
}

}  // namespace

bool ChildStream::Streams(const Draft& draft) { return draft.Store->KeptChildren != LayoutStore::kNotStreamed; }

bool ChildStream::LetsGoNext(const Draft& draft) const {
  return Streams(draft) && (LettingGo || draft.ChildCount >= draft.Store->KeptChildren);
}

void ChildStream::StartLettingGo(const Draft& draft) {
  LettingGo = true;
  Kept = draft.Node.Children.size();
}

void ChildStream::BeforeChild(Draft& draft) {
  if (!AddedPending) return;
  AddedPending = false;
  SendAdded(draft);
}

void ChildStream::AfterAdd(Draft& draft) {
  if (!Streams(draft)) return;
  // Add has counted and appended this child already, hence > here and the 1 taken off below: with
  // KeptChildren 2, the third child makes ChildCount 3 and Kept 2.
  if (!LettingGo && draft.ChildCount > draft.Store->KeptChildren) {
    LettingGo = true;
    Kept = draft.Node.Children.size() - 1;
  }
  if (!LettingGo) return;
  // Kept whole until the next child comes: its builder may still give it its value.
  Stubs.push_back({draft.ChildCount - 1, {}, {}});
  AddedPending = true;
  while (Stubs.size() > kStubs) ForgetOldestStub(draft);
}

std::optional<std::size_t> ChildStream::Adopt(Draft& draft, Draft&& child) {
  if (!Streams(draft)) return std::nullopt;
  BeforeChild(draft);
  // A child that has let go of children of its own cannot be kept whole, since part of it exists
  // only as records; it starts the letting go early.
  if (!LettingGo && (draft.ChildCount >= draft.Store->KeptChildren || child.Stream.LettingGo)) StartLettingGo(draft);
  if (!LettingGo) return std::nullopt;
  // Draft::Adopt returns as soon as it gets an index from here, before its own count, so the child
  // is counted here.
  const std::uint64_t index = draft.ChildCount++;
  Send(draft, child);
  LayoutNode& stub = draft.Node.Children.emplace_back(draft.Node.Children.get_allocator().resource());
  stub.Kind = child.Node.Kind;
  stub.Offset = child.Node.Offset;
  stub.Length = child.Node.Length;
  stub.Bytes = child.Node.Bytes;
  Stubs.push_back({index, std::move(child.Findings), std::move(child.Stream.Findings)});
  while (Stubs.size() > kStubs) ForgetOldestStub(draft);
  return draft.Node.Children.size() - 1;
}

bool ChildStream::FlagsLetGo(Draft& draft, std::size_t index, FindingKind kind, std::string& text) {
  if (!LettingGo || index < Kept) return false;
  // The empty path means the child itself until ForgetOldestStub puts its index in front. text is
  // moved from only on this way out, so after false the caller can still use it.
  Stubs[index - Kept].Findings.push_back({kind.Name, kind.Level, draft.Node.Children[index].Offset, {}, std::move(text)});
  return true;
}

void ChildStream::Finish(Draft& draft) {
  BeforeChild(draft);
  while (!Stubs.empty()) ForgetOldestStub(draft);
}

void ChildStream::SendTo(NodeSink& sink) {
  Through = &sink;
  LettingGo = true;
  Kept = 0;
}

void ChildStream::SendFindings(Draft& root) {
  FindingReader spilled(Findings, {});
  Merge(root.Findings, spilled, [&](const Finding& finding) { Through->Found(finding); });
}

void ChildStream::Send(const Draft& draft, const Draft& child) {
  if (Through) {
    Through->Open(child.Node, 1);
    // The kept children are the first ones, so they go out before the records of those let go of,
    // which keeps the children in order.
    for (const LayoutNode& kept : child.Node.Children) SendWhole(kept, 2, *Through);
    SendNodes(child.Stream.Nodes, draft.Store->Bytes, 2, *Through);
    Through->Close(1);
    return;
  }
  AppendOpening(child.Node, Nodes);
  for (const LayoutNode& kept : child.Node.Children) AppendWhole(kept, Nodes);
  CopyNodes(child.Stream.Nodes, Nodes);
  AppendClosing(Nodes);
}

void ChildStream::SendAdded(Draft& draft) {
  LayoutNode& added = draft.Node.Children.back();
  if (Through)
    SendWhole(added, 1, *Through);
  else
    AppendWhole(added, Nodes);
  LayoutNode stub(draft.Node.Children.get_allocator().resource());
  stub.Kind = added.Kind;
  stub.Offset = added.Offset;
  stub.Length = added.Length;
  stub.Bytes = added.Bytes;
  // Replaced in place, so the child keeps its index and stays lined up with its entry in Stubs.
  added = std::move(stub);
}

void ChildStream::ForgetOldestStub(Draft& draft) {
  Stub& oldest = Stubs.front();
  // Paths need the index among all the children, not the present position: with Kept 2, child 9
  // sits at position 2 once it is the oldest stub. Stubs leave in rising index, so the spilled
  // findings stay sorted.
  const std::size_t index = static_cast<std::size_t>(oldest.Index);
  for (Finding& finding : oldest.Findings) finding.NodePath.insert(finding.NodePath.begin(), index);
  FindingReader spilled(oldest.LetGo, std::span<const std::size_t>(&index, 1));
  Merge(oldest.Findings, spilled, [&](const Finding& finding) { AppendFinding(finding, Findings); });
  draft.Node.Children.erase(draft.Node.Children.begin() + static_cast<std::ptrdiff_t>(Kept));
  Stubs.pop_front();
}

}  // namespace taglayout
