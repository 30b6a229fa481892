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
    CutLine(out, start, lineWidth);
  }
}

}  // namespace cli
