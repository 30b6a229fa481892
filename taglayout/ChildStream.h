// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "FindingKind.h"
#include "LayoutNode.h"
#include "NodeSink.h"
#include "SpillFile.h"

namespace taglayout {

struct Draft;

// How a node of a streamed layout lets go of its children (see LayoutStore::KeptChildren):
// it keeps its first children whole, so that the walks which come back to them still find
// them; every child after them is written out as records once it is done, and only a stub
// of it (its kind and stretch) stays for the walks that look back at the last few children.
// Their findings follow them into a spill of their own once no walk can add to them, in the
// order of the nodes. The root of the layout hands what it lets go of to the sink at once.
// In a layout that is not streamed it does nothing.
class ChildStream {
 public:
  // Whether the next child of draft will be let go of once it is done.
  bool LetsGoNext(const Draft& draft) const;

  // Called by draft before and after it adds a child it builds in place.
  void BeforeChild(Draft& draft);
  void AfterAdd(Draft& draft);
  // Lets go of child when draft does not keep it: its index among draft's children then.
  std::optional<std::size_t> Adopt(Draft& draft, Draft&& child);
  // Takes a finding about draft's child at index when the child is one let go of.
  bool FlagsLetGo(Draft& draft, std::size_t index, FindingKind kind, std::string& text);
  // Lets go of every child that is still a stub, once draft has them all.
  void Finish(Draft& draft);

  // Makes root the root of a streamed layout: its children go to sink, from the first on.
  void SendTo(NodeSink& sink);
  // The root's findings, in the order of their nodes, to the sink; after Finish.
  void SendFindings(Draft& root);

 private:
  // A child let go of whose stub is still among the last children.
  struct Stub {
    std::uint64_t Index = 0;        // among all the children
    std::vector<Finding> Findings;  // its own and those about it, their paths from it
    SpillFile LetGo;                // the findings about the children it let go of, in order
  };
  // The last children that stay as stubs.
  static constexpr std::size_t kStubs = 3;

  static bool Streams(const Draft& draft);
  void StartLettingGo(const Draft& draft);
  // Writes the node that child has made out, to the sink or as records.
  void Send(const Draft& draft, const Draft& child);
  void SendAdded(Draft& draft);
  void ForgetOldestStub(Draft& draft);

  bool LettingGo = false;
  std::size_t Kept = 0;          // the children kept whole, once letting go
  bool AddedPending = false;     // the last child was added in place and is whole still
  SpillFile Nodes;               // the children let go of, as records
  SpillFile Findings;            // the findings about them, in the order of their nodes
  std::deque<Stub> Stubs;        // one for each child after the kept ones
  NodeSink* Through = nullptr;   // for the root: where its children go
};

}  // namespace taglayout
