// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "TagRecord.h"
#include "TerminalText.h"
#include "TextSpill.h"

namespace cli {

// Appends the lines that head a file's table or tree alike: its path, escaped as any text
// shown on a terminal, then "Code page: CP932 (guess)" when codePage is not empty.
void AppendFileHead(std::string_view path, std::string_view codePage, std::string& out);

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
