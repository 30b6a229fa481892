#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "LayoutNode.h"

namespace cli {

// Appends the file's path, its layout as an indented tree (offset, length, label and value
// per line) and its findings (offset and text per line). Every text is passed through
// EscapeControls; with columns above 0 each line is cut to that many terminal columns.
void AppendInspectText(std::string_view path, const taglayout::Layout& layout, std::size_t columns, std::string& out);

}  // namespace cli
