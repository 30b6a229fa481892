#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "LayoutNode.h"
#include "TerminalText.h"

namespace cli {

// Appends the file's path, its layout as an indented tree (offset, length, label and value
// per line; a frame's label with its declared name) and its findings (offset and text per
// line). Every text is passed through EscapeControls; a line wider than lineWidth columns
// is cut to it, its last column an ellipsis.
void AppendInspectText(std::string_view path, const taglayout::Layout& layout, std::string& out,
                       std::size_t lineWidth = kWholeLines);

}  // namespace cli
