#include "TagTable.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "TerminalText.h"

namespace cli {
namespace {

constexpr std::size_t kColumnCount = 5;
constexpr std::size_t kColumnGap = 2;
constexpr std::string_view kCodePageLead = "Code page: ";
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";  // one column wide

struct Cell {
  std::string Text;
  std::size_t Width;
};

using Row = std::array<Cell, kColumnCount>;

Cell MakeCell(std::string_view text) {
  std::string escaped = EscapeControls(text);
  const std::size_t width = DisplayWidth(escaped);
  return {std::move(escaped), width};
}

void AppendRow(const Row& row, const std::array<std::size_t, kColumnCount>& widths, std::string& out) {
  // Cells after the last non-empty one get no padding, so no line ends in spaces of ours.
  std::size_t used = kColumnCount;
  while (used > 0 && row[used - 1].Text.empty()) --used;
  for (std::size_t column = 0; column < used; ++column) {
    out += row[column].Text;
    if (column + 1 < used) out.append(widths[column] - row[column].Width + kColumnGap, ' ');
  }
  out += '\n';
}

std::size_t SequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// Cuts the line that starts at out[start] (escaped, so valid UTF-8, ending in '\n') to
// width columns, a character wider than the room left staying out whole.
void CutLine(std::string& out, std::size_t start, std::size_t width) {
  const std::string_view line(out.data() + start, out.size() - start - 1);
  if (DisplayWidth(line) <= width) return;
  const std::size_t room = width == 0 ? 0 : width - 1;
  std::size_t used = 0, at = 0;
  while (at < line.size()) {
    const std::size_t length = SequenceLength(line[at]);
    const std::size_t columns = DisplayWidth(line.substr(at, length));
    if (used + columns > room) break;
    used += columns;
    at += length;
  }
  out.resize(start + at);
  out += kEllipsis;
  out += '\n';
}

}  // namespace

void AppendTagTable(std::string_view path, const tagread::RecordList& records, std::string& out,
                    std::size_t lineWidth, std::string_view codePage) {
  std::vector<Row> rows;
  rows.reserve(records.size() + 1);
  rows.push_back({MakeCell("TagName"), MakeCell("TagID"), MakeCell("Size"), MakeCell("Encoding"),
                  MakeCell("Attribute")});
  for (const tagread::TagRecord& record : records)
    rows.push_back({MakeCell(record.TagName), MakeCell(record.TagID), MakeCell(record.Size),
                    MakeCell(record.Encoding), MakeCell(record.Attribute)});

  std::array<std::size_t, kColumnCount> widths{};
  for (const Row& row : rows)
    for (std::size_t column = 0; column < kColumnCount; ++column)
      if (row[column].Width > widths[column]) widths[column] = row[column].Width;

  out += EscapeControls(path);
  out += '\n';
  if (!codePage.empty()) {
    out += kCodePageLead;
    out += codePage;
    out += '\n';
  }
  for (const Row& row : rows) {
    const std::size_t start = out.size();
    AppendRow(row, widths, out);
    if (lineWidth != kWholeLines) CutLine(out, start, lineWidth);
  }
}

}  // namespace cli
