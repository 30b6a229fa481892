// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "LayoutNode.h"
#include "NodeSink.h"
#include "TerminalText.h"
#include "TextSpill.h"

namespace cli {

// Appends the file's path, its layout as an indented tree (offset, length, label and value
// per line; a frame's label with its declared name) and its findings (offset and text per
// line). Every text is passed through EscapeControls; a line wider than lineWidth columns
// is cut to it, its last column an ellipsis. A codePage that is not empty is named in a line
// of its own after the path's, as the table names it.
// spill takes the text away while it grows, between two lines.
void AppendInspectText(std::string_view path, const taglayout::Layout& layout, std::string& out,
                       std::size_t lineWidth = kWholeLines, std::string_view codePage = {},
                       const TextSpill& spill = {});

// Appends the same text from a layout given node by node (see taglayout::LayOutStreamed) of
// a file of fileSize bytes; Finish ends it.
class InspectTextWriter final : public taglayout::NodeSink {
 public:
  InspectTextWriter(std::string_view path, std::uint64_t fileSize, std::string& out, std::size_t lineWidth = kWholeLines,
                    std::string_view codePage = {}, TextSpill spill = {});

  void Open(const taglayout::LayoutNode& node, std::size_t depth) override;
  void Close(std::size_t) override {}
  void Found(const taglayout::Finding& finding) override;
  void Finish();

 private:
  void Text(std::string_view text);
  void EndLine(std::size_t start);

  std::size_t NumberWidth;
  std::size_t LineWidth;
  std::string& Out;
  TextSpill Spill;
  bool AnyFinding = false;
};

}  // namespace cli
