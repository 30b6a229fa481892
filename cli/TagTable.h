// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "TagRecord.h"
#include "TerminalText.h"
#include "TextSpill.h"

namespace cli {

// What names the code page in the line after a path, in the table and the tree alike.
inline constexpr std::string_view kCodePageLead = "Code page: ";

// Appends the file's header line (its path) and its records as a table aligned by display
// width, with the columns TagName, TagID, Size, Encoding, Attribute. Every text is passed
// through EscapeControls, so nothing of a tag reaches the terminal as a control. A table
// line wider than lineWidth columns is cut to it, its last column an ellipsis; the path's
// line stays whole, as it names the file. A codePage that is not empty is named in a line
// of its own after the path's, "Code page: CP932 (guess)". spill may take the table away in
// pieces as it grows. The records' texts must be valid UTF-8, as the reader makes them.
void AppendTagTable(std::string_view path, const tagread::RecordList& records, std::string& out,
                    std::size_t lineWidth = kWholeLines, std::string_view codePage = {},
                    const TextSpill& spill = {});

}  // namespace cli
