// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Draft.h"

namespace taglayout {

// Folded children counted without being built where they repeat the last one built. A child
// is made from its bytes and from what the walk that makes it holds at the time (what it has
// seen so far, what compressed frames have inflated to): one that folded and left all that as
// it found it is kept, and each later child of the same bytes, met in the same state and
// folding into the same More node, counts as a copy of it, its stretch joining the More node
// and its findings counted there. Ten million empty frames cost ten million comparisons of
// ten bytes, not ten million layouts.
class FoldedCopies {
 public:
  // What a child depends on besides its bytes. Walk is the walk's own part: a count of the
  // changes to what it has seen, for one, that grows whenever a child changes it.
  struct State {
    std::uint64_t Walk = 0;
    std::size_t InflatedBytes = 0;
    std::uint64_t InflatedNodesLeft = 0;
    bool operator==(const State&) const = default;
  };

  FoldedCopies(Draft& parent, NodeKind kind) : Parent(parent), Kind(kind) {}

  State Now(std::uint64_t walk) const { return {walk, Parent.Store->InflatedBytes, Parent.Store->InflatedNodesLeft}; }

  // Counts the child made from input, over [offset, end) of the file, when it is a copy of the
  // kept one. False when it is to be built: then every copy met before it has been counted.
  // input may also be a key that the caller makes of a child, as long as children of one key
  // are alike and no key is also the bytes of a child.
  bool Count(std::span<const std::uint8_t> input, std::uint64_t offset, std::uint64_t end, const State& state);

  // Adopts child, made from input in state before; it is kept when it folded and left the
  // state after as it was. An empty input keeps nothing: for a child that depends on more
  // than its own bytes. An input longer than a key must stay alive while this lives.
  std::size_t Adopt(Draft&& child, std::span<const std::uint8_t> input, const State& before, const State& after);

  // Counts the copies met since the last child built; call it after the last child.
  void Flush();

 private:
  // Whether a window shows nodes of a child over [offset, end]: a copy there is not alike.
  bool Windowed(std::uint64_t offset, std::uint64_t end) const;

  Draft& Parent;
  NodeKind Kind;
  bool Kept = false;
  // The kept child's input: a view into the bytes being laid out, or into KeptKey for a short
  // one, which may be a key that the caller does not keep.
  std::span<const std::uint8_t> KeptInput;
  static constexpr std::size_t kKeyRoom = 16;
  std::array<std::uint8_t, kKeyRoom> KeptKey{};
  State KeptState;
  std::size_t KeptMore = 0;
  std::vector<Finding> KeptFindings;
  // The copies met and not yet counted.
  std::uint64_t Copies = 0;
  std::uint64_t CopiesOffset = 0;
  std::uint64_t CopiesEnd = 0;
};

}  // namespace taglayout
