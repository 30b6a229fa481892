// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "LayoutNode.h"
#include "LibraryReport.h"
#include "ListEntry.h"

namespace cli {

// One line per finding: "PATH:OFFSET: severity kind: text", the path and text escaped as
// any text shown on a terminal. A file without findings adds nothing.
void AppendCheckText(std::string_view path, std::span<const taglayout::Finding> findings, std::string& out);

// One line: {"path":...,"findings":[{"kind","severity","node_offset","text"}...]}; a path
// that is not UTF-8 also comes whole as "path_bytes" (base64) after "path".
void AppendCheckJson(std::string_view path, std::span<const taglayout::Finding> findings, std::string& out);

// "checked N files: F with faults, W with warnings, C clean", then a line per kind, worst
// first, with its files, its count and the first few files' paths.
void AppendCheckSummaryText(const libraryscan::LibraryReport& report, const libraryscan::ListEntries& entries,
                            std::string& out);

// One line: {"summary":{KIND:{"files":...,"count":...,"severity":...}...}}, worst first.
void AppendCheckSummaryJson(const libraryscan::LibraryReport& report, std::string& out);

}  // namespace cli
