// SPDX-License-Identifier: MIT
#include "TagTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TerminalText.h"

namespace cli {
namespace {

constexpr std::size_t kColumnCount = 5;
constexpr std::size_t kColumnGap = 2;

using Row = std::array<std::string_view, kColumnCount>;
using RowWidths = std::array<std::size_t, kColumnCount>;

constexpr Row kHeading = {"TagName", "TagID", "Size", "Encoding", "Attribute"};

Row RowOf(const tagread::TagRecord& record) {
  return {record.TagName, record.TagID, record.Size, record.Encoding, record.Attribute};
}

RowWidths WidthsOf(const Row& row) {
  RowWidths widths;
  for (std::size_t column = 0; column < kColumnCount; ++column) widths[column] = ValidEscapedWidthOf(row[column]);
  return widths;
}

// Each text is escaped straight into out, so no cell is ever held apart from the line. The
// heading and the records' texts are valid UTF-8, as the reader makes them.
void AppendRow(const Row& row, const RowWidths& rowWidths, const RowWidths& widths, std::string& out) {
  // Cells after the last non-empty one get no padding, so no line ends in spaces of ours.
  std::size_t used = kColumnCount;
  while (used > 0 && row[used - 1].empty()) --used;
  for (std::size_t column = 0; column < used; ++column) {
    AppendEscapedValidControls(row[column], out);
    if (column + 1 < used) out.append(widths[column] - rowWidths[column] + kColumnGap, ' ');
  }
  out += '\n';
}

}  // namespace

void AppendFileHead(std::string_view path, std::string_view codePage, std::string& out) {
  AppendEscapedControls(path, out);
  out += '\n';
  if (codePage.empty()) return;
  out += "Code page: ";
  out += codePage;
  out += '\n';
}

void AppendTagTable(std::string_view path, const tagread::RecordList& records, std::string& out,
                    std::size_t lineWidth, std::string_view codePage, const TextSpill& spill) {
  // Only the widths are kept between the two passes, a few bytes a record.
  const RowWidths headingWidths = WidthsOf(kHeading);
  RowWidths widths = headingWidths;
  std::vector<RowWidths> recordWidths;
  recordWidths.reserve(records.size());
  for (const tagread::TagRecord& record : records) {
    const RowWidths& rowWidths = recordWidths.emplace_back(WidthsOf(RowOf(record)));
    for (std::size_t column = 0; column < kColumnCount; ++column)
      if (rowWidths[column] > widths[column]) widths[column] = rowWidths[column];
  }

  AppendFileHead(path, codePage, out);
  const auto appendLine = [&](const Row& row, const RowWidths& rowWidths) {
    const std::size_t start = out.size();
    AppendRow(row, rowWidths, widths, out);
    CutLine(out, start, lineWidth);
  };
  appendLine(kHeading, headingWidths);
  for (std::size_t i = 0; i < records.size(); ++i) {
    appendLine(RowOf(records[i]), recordWidths[i]);
    spill.Offer(out);
  }
}

}  // namespace cli
