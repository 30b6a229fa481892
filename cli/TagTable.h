#pragma once

#include <string>
#include <string_view>

#include "TagRecord.h"

namespace cli {

// Appends the file's header line (its path) and its records as a table aligned by display
// width, with the columns TagName, TagID, Size, Encoding, Attribute. Every text is passed
// through EscapeControls, so nothing of a tag reaches the terminal as a control.
void AppendTagTable(std::string_view path, const tagread::RecordList& records, std::string& out);

}  // namespace cli
