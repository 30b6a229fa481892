// SPDX-License-Identifier: MIT
#include "InspectText.h"

#include <algorithm>
#include <utility>

#include "TagTable.h"
#include "TextConvert.h"

namespace cli {
namespace {

// Writes an inspected layout as lines for a terminal: the file's head, one indented line per node,
// then the findings. Open and Found each note where their line starts in Out, append its parts,
// and hand that start to EndLine, which cuts the line and only then offers the text to the spill.
// Finish adds a closing line when no finding came.
constexpr std::size_t kIndent = 2;
// Bytes of a text kept for a cut line: more than any terminal shows, so a frame of
// megabytes is not escaped whole for one line.
constexpr std::size_t kBytesPerColumn = 8;

// Zero still takes one digit; 1000 takes four.
std::size_t DigitCount(std::uint64_t value) {
  std::size_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

void AppendNumber(std::uint64_t value, std::size_t width, std::string& line) {
  const std::string digits = std::to_string(value);
  // The min keeps the unsigned subtraction from wrapping when a number has more digits than width;
  // it then goes out whole, without padding.
  line.append(width - std::min(width, digits.size()), ' ');
  line += digits;
}

}  // namespace

void AppendInspectText(std::string_view path, const taglayout::Layout& layout, std::string& out,
                       std::size_t lineWidth, std::string_view codePage, const TextSpill& spill) {
  InspectTextWriter writer(path, layout.Root.Length, out, lineWidth, codePage, spill);
  taglayout::SendLayout(layout, writer);
  writer.Finish();
}

InspectTextWriter::InspectTextWriter(std::string_view path, std::uint64_t fileSize, std::string& out,
                                     std::size_t lineWidth, std::string_view codePage, TextSpill spill)
    : NumberWidth(DigitCount(fileSize)), LineWidth(lineWidth), Out(out), Spill(std::move(spill)) {
  AppendFileHead(path, codePage, Out);
}

void InspectTextWriter::Open(const taglayout::LayoutNode& node, std::size_t depth) {
  const std::size_t start = Out.size();
  AppendNumber(node.Offset, NumberWidth, Out);
  Out += ' ';
  AppendNumber(node.Length, NumberWidth, Out);
  // The root stands two spaces after its length, a node at depth 3 eight.
  Out.append(kIndent + kIndent * depth, ' ');
  Text(node.Label);
  if (node.Frame && !node.Frame->DeclaredName.empty()) {
    Out += " (";
    Text(node.Frame->DeclaredName);
    Out += ')';
  }
  if (!node.Value.empty()) {
    Out += ": ";
    Text(node.Value);
  }
  EndLine(start);
}

void InspectTextWriter::Found(const taglayout::Finding& finding) {
  if (!AnyFinding) Out += "findings:\n";
  AnyFinding = true;
  const std::size_t start = Out.size();
  AppendNumber(finding.NodeOffset, NumberWidth, Out);
  Out.append(kIndent, ' ');
  Out += taglayout::SeverityName(finding.Level);
  Out += ' ';
  Out += finding.Kind;
  Out += ": ";
  Text(finding.Text);
  if (finding.Count > 1) {
    Out += " (";
    Out += std::to_string(finding.Count);
    Out += " times)";
  }
  EndLine(start);
}

void InspectTextWriter::Finish() {
  if (!AnyFinding) Out += "findings: none\n";
}

void InspectTextWriter::Text(std::string_view text) {
  // Cuts before escaping, so at 80 columns at most 640 bytes are escaped; kWholeLines is no real
  // width and must not be multiplied.
  if (LineWidth != kWholeLines) text = tagread::CutUtf8(text, kBytesPerColumn * LineWidth);
  Out += EscapeControls(text);
}

void InspectTextWriter::EndLine(std::size_t start) {
  Out += '\n';
  // Must precede the Offer, since start is a position in Out and would no longer hold once text is
  // taken away.
  CutLine(Out, start, LineWidth);
  Spill.Offer(Out);
}

}  // namespace cli
