#include "InspectText.h"

#include <algorithm>

#include "TerminalText.h"
#include "TextConvert.h"

namespace cli {
namespace {

constexpr std::size_t kIndent = 2;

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
  line.append(width - std::min(width, digits.size()), ' ');
  line += digits;
}

// The longest start of valid UTF-8 text that takes at most columns terminal columns.
std::string_view CutToColumns(std::string_view text, std::size_t columns) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    used += DisplayWidth(text.substr(at, next - at));
    if (used > columns) break;
    at = next;
  }
  return text.substr(0, at);
}

class TreeWriter {
 public:
  TreeWriter(std::size_t numberWidth, std::size_t columns, std::string& out)
      : NumberWidth(numberWidth), Columns(columns), Out(out) {}

  void Node(const taglayout::LayoutNode& node, std::size_t depth) {
    std::string line;
    AppendNumber(node.Offset, NumberWidth, line);
    line += ' ';
    AppendNumber(node.Length, NumberWidth, line);
    line.append(kIndent + kIndent * depth, ' ');
    Text(node.Label, line);
    if (node.Frame && !node.Frame->DeclaredName.empty()) {
      line += " (";
      Text(node.Frame->DeclaredName, line);
      line += ')';
    }
    if (!node.Value.empty()) {
      line += ": ";
      Text(node.Value, line);
    }
    Line(line);
    for (const taglayout::LayoutNode& child : node.Children) Node(child, depth + 1);
  }

  void Finding(const taglayout::Finding& finding) {
    std::string line;
    AppendNumber(finding.NodeOffset, NumberWidth, line);
    line.append(kIndent, ' ');
    Text(finding.Text, line);
    Line(line);
  }

 private:
  // Escaped, after cutting a long value at a few bytes per column, so a frame of megabytes
  // is not escaped whole for one line.
  void Text(std::string_view text, std::string& line) const {
    if (Columns > 0) text = tagread::CutUtf8(text, 4 * Columns);
    line += EscapeControls(text);
  }

  void Line(const std::string& line) {
    Out += Columns > 0 ? CutToColumns(line, Columns) : std::string_view(line);
    Out += '\n';
  }

  std::size_t NumberWidth;
  std::size_t Columns;
  std::string& Out;
};

}  // namespace

void AppendInspectText(std::string_view path, const taglayout::Layout& layout, std::size_t columns, std::string& out) {
  out += EscapeControls(path);
  out += '\n';
  TreeWriter writer(DigitCount(layout.Root.Length), columns, out);
  writer.Node(layout.Root, 0);
  out += layout.Findings.empty() ? "findings: none\n" : "findings:\n";
  for (const taglayout::Finding& finding : layout.Findings) writer.Finding(finding);
}

}  // namespace cli
