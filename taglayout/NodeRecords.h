// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "LayoutNode.h"
#include "NodeSink.h"
#include "SpillFile.h"

namespace taglayout {

// Nodes and findings written into a spill as records, and read back from it: what a
// streamed layout keeps of the nodes it is done with until their parent is.

// The opening of node (its own fields) and, after its children's records, its closing.
void AppendOpening(const LayoutNode& node, SpillFile& to);
void AppendClosing(SpillFile& to);
// node with every child it holds.
void AppendWhole(const LayoutNode& node, SpillFile& to);

// Replays the node records of from, as records into to, or to sink with the first level at
// depth. bytes are the laid-out bytes that the nodes view.
void CopyNodes(const SpillFile& from, SpillFile& to);
void SendNodes(const SpillFile& from, std::span<const std::uint8_t> bytes, std::size_t depth, NodeSink& sink);

void AppendFinding(const Finding& finding, SpillFile& to);

// The findings of a spill one after the other, each with prefix put in front of its path.
class FindingReader {
 public:
  FindingReader(const SpillFile& from, std::span<const std::size_t> prefix);
  // The next finding; nullptr at the end. Valid until the next call.
  const Finding* Next();

 private:
  SpillFile::Reader Reader;
  std::vector<std::size_t> Prefix;
  std::string Kind;
  Finding Current;
};

}  // namespace taglayout
