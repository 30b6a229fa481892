// SPDX-License-Identifier: MIT
#include "CheckOutput.h"

#include <algorithm>

#include "JsonLines.h"
#include "TerminalText.h"
#include "TextConvert.h"

namespace cli {
namespace {

// Renders check results as text or JSON lines, appended to a string the caller owns, so that
// several calls can build up one output. One pair of functions shows a single file's findings, the
// other the report of a whole run, and none keeps state between calls. The text forms pass paths
// through EscapeControls, while the JSON forms leave quoting to the JSON helpers. Both summaries
// keep the kinds in the order the report gives.
std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

void AppendCheckText(std::string_view path, std::span<const taglayout::Finding> findings, std::string& out) {
  if (findings.empty()) return;
  // Escaped once, as the same path opens the line of each finding.
  const std::string shownPath = EscapeControls(path);
  for (const taglayout::Finding& finding : findings) {
    out += shownPath;
    out += ':';
    out += std::to_string(finding.NodeOffset);
    out += ": ";
    out += taglayout::SeverityName(finding.Level);
    out += ' ';
    out += finding.Kind;
    out += ": ";
    out += EscapeControls(finding.Text);
    out += '\n';
  }
}

void AppendCheckJson(std::string_view path, std::span<const taglayout::Finding> findings, std::string& out) {
  out += '{';
  AppendPathMembers(path, out);
  out += ",\"findings\":[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const taglayout::Finding& finding = findings[i];
    if (i > 0) out += ',';
    out += "{\"kind\":";
    AppendJsonString(finding.Kind, out);
    out += ",\"severity\":";
    AppendJsonString(taglayout::SeverityName(finding.Level), out);
    out += ",\"node_offset\":";
    out += std::to_string(finding.NodeOffset);
    out += ",\"text\":";
    AppendJsonString(finding.Text, out);
    out += '}';
  }
  // Closes the record even when the loop added nothing: a file without findings still gets a line
  // here, with an empty array.
  out += "]}\n";
}

void AppendCheckSummaryText(const libraryscan::LibraryReport& report, const libraryscan::ListEntries& entries,
                            std::string& out) {
  out += "checked " + Plural(report.Files(), "file", "files") + ": " + std::to_string(report.FilesWithFaults()) +
         " with faults, " + std::to_string(report.FilesWithWarnings()) + " with warnings, " +
         std::to_string(report.CleanFiles()) + " clean\n";
  const std::vector<libraryscan::KindReport> kinds = report.Kinds();
  std::size_t kindWidth = 0;
  // The longest kind name sets the column, so the padding after a kind cannot wrap below zero.
  for (const libraryscan::KindReport& kind : kinds) kindWidth = std::max(kindWidth, kind.Kind.size());
  for (const libraryscan::KindReport& kind : kinds) {
    const std::string_view severity = taglayout::SeverityName(kind.Level);
    out += "  ";
    out += severity;
    // Pads to eight columns: a five-letter name gets three spaces, a seven-letter one gets one.
    // The cap at 7 leaves a space after longer names too and keeps the unsigned subtraction from
    // wrapping.
    out.append(8 - std::min<std::size_t>(severity.size(), 7), ' ');
    out += kind.Kind;
    out.append(kindWidth - kind.Kind.size() + 2, ' ');
    out += Plural(kind.Files, "file", "files") + ", " + Plural(kind.Count, "time", "times") + ": ";
    for (std::size_t i = 0; i < kind.FirstFiles.size(); ++i) {
      if (i > 0) out += ", ";
      // FirstFiles holds indexes into entries, so the list must be the one the report was built
      // from.
      if (kind.FirstFiles[i] < entries.size()) out += EscapeControls(entries[kind.FirstFiles[i]].Path);
    }
    if (kind.Files > kind.FirstFiles.size()) out += ", ...";
    out += '\n';
  }
}

void AppendCheckSummaryJson(const libraryscan::LibraryReport& report, std::string& out) {
  out += "{\"summary\":{";
  // A flag places the commas, as this loop has no index; a report without kinds gives an empty
  // object.
  bool first = true;
  for (const libraryscan::KindReport& kind : report.Kinds()) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(kind.Kind, out);
    out += ":{\"files\":" + std::to_string(kind.Files) + ",\"count\":" + std::to_string(kind.Count) +
           ",\"severity\":";
    AppendJsonString(taglayout::SeverityName(kind.Level), out);
    out += '}';
  }
  out += "}}\n";
}

}  // namespace cli
