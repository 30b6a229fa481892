// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "LayoutNode.h"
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

}  // namespace cli
