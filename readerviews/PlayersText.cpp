// SPDX-License-Identifier: MIT
#include "PlayersText.h"

namespace readerviews {

// Lays out the readers' evidence as indented text for people, with SourcesText filling the
// brackets after each value. There, kInNoTag is shown only when no source was found; any other
// derivation follows the sources after a semicolon.
std::string SourcesText(const FieldEvidence& field) {
  std::string text;
  for (const ValueSource& source : field.Sources) {
    if (!text.empty()) text += ", ";
    text += source.Tag + " " + source.Frame + " at " + std::to_string(source.NodeOffset);
  }
  if (!field.Derived.empty() && field.Derived != kInNoTag && !text.empty()) text += "; ";
  if (text.empty() || field.Derived != kInNoTag) text += field.Derived;
  return text;
}

void AppendPlayersText(std::string_view path, const PlayersEvidence& evidence, std::string& out) {
  out.append(path).append("\n");
  for (const ReaderColumn& column : evidence.Readers) {
    out += "  " + column.Reader + (column.Version.empty() ? "" : " " + column.Version) + " (" + column.UsedBy + "): ";
    out += column.Status + "\n";
    // A reader whose status is not "ok" gets its status line and no field lines.
    if (!column.Ok()) continue;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      const FieldEvidence& field = column.Fields[f];
      if (!field.Present) continue;
      std::string label(FieldLabel(static_cast<Field>(f)));
      // Pads to a fixed column: the longest label, "Album artist", has 12 characters and so keeps
      // two spaces before the value.
      label.resize(14, ' ');
      out += "    " + label + field.Value + "  [" + SourcesText(field) + "]\n";
    }
  }
  for (const ReadersFinding& finding : evidence.Findings)
    out += "  warning: " + std::string(kReadersDisagree) + ": " + finding.Text + "\n";
}

}  // namespace readerviews
