// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "LayoutNode.h"
#include "NodeSink.h"
#include "TextSpill.h"

namespace cli {

// Appends one line: {"path":...,"layout":NODE,"findings":[{"node_offset":...,"text":...}]},
// with "charset" before "layout" when codePage is not empty ("CP932", "CP932 (guess)");
// every NODE {"kind","label","offset","length","value","children"}; a frame's also with
// "id", "name" (the declared name), "size" (the declared size) and "flags" (the set flags
// by name), a picture's with "picture" {"format","width","height","decoded"}. Offsets,
// lengths and sizes are numbers.
// spill takes the text away while it grows, between two nodes or two findings.
void AppendInspectJson(std::string_view path, const taglayout::Layout& layout, std::string& out,
                       std::string_view codePage = {}, const TextSpill& spill = {});

// Appends the same line from a layout given node by node (see taglayout::LayOutStreamed);
// Finish ends it.
class InspectJsonWriter final : public taglayout::NodeSink {
 public:
  InspectJsonWriter(std::string_view path, std::string& out, std::string_view codePage = {}, TextSpill spill = {});

  void Open(const taglayout::LayoutNode& node, std::size_t depth) override;
  void Close(std::size_t depth) override;
  void Found(const taglayout::Finding& finding) override;
  void Finish();

 private:
  std::string& Out;
  TextSpill Spill;
  std::vector<bool> Written;  // by depth: a node was written there since its parent opened
  bool AnyFinding = false;
};

}  // namespace cli
