// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "LayoutNode.h"

namespace taglayout {

// Takes a layout as it is made, node by node, so that no whole tree is ever held: each node
// in file order, its children between its Open and its Close, then the findings.
class NodeSink {
 public:
  virtual ~NodeSink() = default;

  // A node's own fields, at depth 0 for the root; its Children are not given here (they
  // come one by one after it). What node views into lasts only for the call.
  virtual void Open(const LayoutNode& node, std::size_t depth) = 0;
  virtual void Close(std::size_t depth) = 0;
  // After the root's Close, in the order of the nodes they point at.
  virtual void Found(const Finding& finding) = 0;
};

// node with every child it holds, node at depth.
void SendWhole(const LayoutNode& node, std::size_t depth, NodeSink& sink);

// A layout held whole, as a streamed layout of the same bytes sends it.
void SendLayout(const Layout& layout, NodeSink& sink);

}  // namespace taglayout
