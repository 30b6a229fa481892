// SPDX-License-Identifier: MIT
#include "NodeSink.h"

namespace taglayout {

// Sends a tree already in memory by recursion, each child one level below its parent, and holds
// the findings back until the root closes.
void SendWhole(const LayoutNode& node, std::size_t depth, NodeSink& sink) {
  sink.Open(node, depth);
  for (const LayoutNode& child : node.Children) SendWhole(child, depth + 1, sink);
  sink.Close(depth);
}

void SendLayout(const Layout& layout, NodeSink& sink) {
  SendWhole(layout.Root, 0, sink);
  for (const Finding& finding : layout.Findings) sink.Found(finding);
}

}  // namespace taglayout
