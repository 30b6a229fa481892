// SPDX-License-Identifier: MIT
#include "TagTableWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "EscapedValue.h"
#include "FrameValueView.h"
#include "TagTable.h"

namespace cli {
namespace {

constexpr std::size_t kColumnGap = 2;
// A cell or a run of padding of up to this many bytes is copied as one block of this size,
// so the cells and the lines keep this much room past their ends.
constexpr std::size_t kBlock = 64;
// Past its cells and padding a line takes its '\n', and a cut line an ellipsis for the one
// or two characters it drops at least.
constexpr std::size_t kLineEndRoom = 4;
// The lines of this many bytes of cells are written into the output at once, and then
// offered to the spill.
constexpr std::size_t kLinesAtOnce = 64 * 1024;
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";

// The heading's cells, with room past the last for a block's copy.
constexpr char kHeadingText[24 + 9 + kBlock] = "TagNameTagIDSizeEncodingAttribute";
constexpr std::array<std::string_view, 5> kHeading = {
    std::string_view(kHeadingText, 7), std::string_view(kHeadingText + 7, 5), std::string_view(kHeadingText + 12, 4),
    std::string_view(kHeadingText + 16, 8), std::string_view(kHeadingText + 24, 9)};

constexpr std::array<char, kBlock> kSpaces = [] {
  std::array<char, kBlock> spaces{};
  spaces.fill(' ');
  return spaces;
}();

char* Put(std::string_view text, char* p) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* PutCell(std::string_view cell, char* p) {
  std::memcpy(p, cell.data(), cell.size() <= kBlock ? kBlock : cell.size());
  return p + cell.size();
}

char* PutSpaces(std::size_t count, char* p) {
  if (count <= kBlock)
    std::memcpy(p, kSpaces.data(), kBlock);
  else
    std::memset(p, ' ', count);
  return p + count;
}

}  // namespace

void TagTableWriter::Begin(tagread::CodePage page) {
  ByteText.SetPage(page);
  CurrentPhase = Phase::Keeping;
  CellsSize = 0;
  Rows.clear();
  for (std::size_t column = 0; column < kPaddedColumns; ++column)
    ColumnWidths[column] = static_cast<std::uint32_t>(kHeading[column].size());
}

char* TagTableWriter::StartRow(std::size_t room) {
  const std::size_t needed = CellsSize + room + kBlock;
  if (CellsRoom < needed) {
    const std::size_t grown = std::max(needed, 2 * CellsRoom);
    auto cells = std::make_unique_for_overwrite<char[]>(grown);
    if (CellsSize > 0) std::memcpy(cells.get(), Cells.get(), CellsSize);
    Cells = std::move(cells);
    CellsRoom = grown;
  }
  Rows.push_back({CellsSize, {}, {}});
  CellStart = Cells.get() + CellsSize;
  return CellStart;
}

void TagTableWriter::EndCell(std::size_t column, char* end, std::size_t width) {
  Row& row = Rows.back();
  row.Length[column] = static_cast<std::uint32_t>(end - CellStart);
  row.Width[column] = static_cast<std::uint32_t>(width);
  CellStart = end;
}

void TagTableWriter::EndAsciiCell(std::size_t column, char* end) {
  EndCell(column, end, static_cast<std::size_t>(end - CellStart));
}

void TagTableWriter::EndRow(char* end) {
  Row& row = Rows.back();
  row.Length[kPaddedColumns] = static_cast<std::uint32_t>(end - CellStart);
  CellsSize = static_cast<std::size_t>(end - Cells.get());
  // The lines already written keep the widths the first walk found.
  if (CurrentPhase != Phase::Writing)
    for (std::size_t column = 0; column < kPaddedColumns; ++column)
      ColumnWidths[column] = std::max(ColumnWidths[column], row.Width[column]);
  if (CurrentPhase == Phase::Keeping && CellsSize + Rows.size() * sizeof(Row) <= KeptBytes) return;
  if (CurrentPhase == Phase::Writing) {
    AppendLines({&row, 1});
    Spill.Offer(*Out);
  }
  if (CurrentPhase == Phase::Keeping) CurrentPhase = Phase::Measuring;
  CellsSize = 0;
  Rows.clear();
}

char* TagTableWriter::StartV1Row(std::string_view label, std::size_t valueRoom) {
  char* p = Put(label, StartRow(label.size() + valueRoom));
  EndAsciiCell(0, p);
  // An ID3v1 field has no ID, size or encoding.
  EndAsciiCell(1, p);
  EndAsciiCell(2, p);
  EndAsciiCell(3, p);
  return p;
}

// While only the widths are kept, a value is not made: the last column has no padding.
void TagTableWriter::V1Text(std::string_view label, std::span<const std::uint8_t> bytes) {
  const bool measuring = CurrentPhase == Phase::Measuring;
  char* p = StartV1Row(label, measuring ? 0 : ByteText.Room(bytes));
  EndRow(measuring ? p : ByteText.Put(bytes, p));
}

void TagTableWriter::V1Number(std::string_view label, std::uint8_t value) {
  char* p = StartV1Row(label, 3);
  EndRow(std::to_chars(p, p + 3, value).ptr);
}

void TagTableWriter::FramesBegin(std::string_view versionLabel) {
  // Escaped once, as every frame's name starts with it.
  VersionLabel.clear();
  AppendEscapedValidControls(versionLabel, VersionLabel);
}

// The ID, the size's digits and the encoding's label are printable ASCII, which no escape
// changes: the walk takes only bytes 0x30 to 0x5A for an ID.
void TagTableWriter::Frame(const tagread::WalkedFrame& frame) {
  const tagread::FrameValueView view = tagread::ViewFrameValue(frame.ID, frame.Window, frame.WindowLength);
  const std::string_view encoding = view.Encoding.Text();
  const bool measuring = CurrentPhase == Phase::Measuring;
  const bool byteText = view.ByteForByte && !view.Bytes.empty();
  const std::size_t valueRoom = measuring ? 0 : byteText ? ByteText.Room(view.Bytes) : EscapedValueRoom(view.Bytes.size());
  char* p = StartRow(VersionLabel.size() + EscapedValidRoom(frame.Name.size()) + frame.ID.size() + 10 +
                     encoding.size() + valueRoom);
  p = Put(VersionLabel, p);
  if (IsPlainText(frame.Name, Escaping::Terminal)) {
    p = Put(frame.Name, p);
    EndAsciiCell(0, p);
  } else {
    p = PutEscapedValidControls(frame.Name, p);
    EndCell(0, p, DisplayWidth(std::string_view(CellStart, static_cast<std::size_t>(p - CellStart))));
  }
  p = Put(frame.ID, p);
  EndAsciiCell(1, p);
  p = std::to_chars(p, p + 10, frame.Size).ptr;
  EndAsciiCell(2, p);
  p = Put(encoding, p);
  EndAsciiCell(3, p);
  if (!measuring) p = byteText ? ByteText.Put(view.Bytes, p) : PutEscapedValue(view.Form, view.Bytes, Escaping::Terminal, p);
  EndRow(p);
}

std::size_t TagTableWriter::LineRoom() const {
  std::size_t room = kLineEndRoom;
  for (const std::uint32_t width : ColumnWidths) room += width + kColumnGap;
  return room;
}

// Cells after the last non-empty one get no padding, so no line ends in spaces of ours. A
// second walk that finds a cell wider than the first did (the file changed in between)
// still gets its gap. p has room for the cells, LineRoom and a block.
char* TagTableWriter::PutLine(const std::array<std::string_view, kColumnCount>& cells, const Widths& cellWidths,
                              char* p) const {
  char* const start = p;
  std::size_t used = kColumnCount;
  while (used > 0 && cells[used - 1].empty()) --used;
  for (std::size_t column = 0; column < used; ++column) {
    p = PutCell(cells[column], p);
    if (column + 1 < used)
      p = PutSpaces(std::max(ColumnWidths[column], cellWidths[column]) - cellWidths[column] + kColumnGap, p);
  }
  *p++ = '\n';
  if (LineWidth == kWholeLines) return p;
  const std::size_t kept = KeptBeforeCut(std::string_view(start, static_cast<std::size_t>(p - 1 - start)), LineWidth);
  if (kept == kLineFits) return p;
  p = Put(kEllipsis, start + kept);
  *p++ = '\n';
  return p;
}

void TagTableWriter::AppendLines(std::span<const Row> rows) {
  std::string& out = *Out;
  const Row& last = rows.back();
  std::size_t cellBytes = last.Start - rows.front().Start;
  for (const std::uint32_t length : last.Length) cellBytes += length;
  const std::size_t start = out.size();
  out.resize(start + cellBytes + rows.size() * LineRoom() + kBlock);
  char* p = out.data() + start;
  for (const Row& row : rows) {
    std::array<std::string_view, kColumnCount> cells;
    const char* at = Cells.get() + row.Start;
    for (std::size_t column = 0; column < kColumnCount; ++column) {
      cells[column] = std::string_view(at, row.Length[column]);
      at += row.Length[column];
    }
    p = PutLine(cells, row.Width, p);
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void TagTableWriter::Finish(std::string_view path, std::string& out, std::size_t lineWidth, std::string_view codePage,
                            const TextSpill& spill) {
  Out = &out;
  LineWidth = lineWidth;
  Spill = spill;
  AppendFileHead(path, codePage, out);
  Widths headingWidths;
  for (std::size_t column = 0; column < kPaddedColumns; ++column)
    headingWidths[column] = static_cast<std::uint32_t>(kHeading[column].size());
  const std::size_t start = out.size();
  out.resize(start + kHeading.back().data() + kHeading.back().size() - kHeadingText + LineRoom() + kBlock);
  out.resize(static_cast<std::size_t>(PutLine(kHeading, headingWidths, out.data() + start) - out.data()));
  if (CurrentPhase == Phase::Measuring) {
    CurrentPhase = Phase::Writing;
    return;
  }
  for (std::size_t first = 0; first < Rows.size();) {
    std::size_t end = first + 1;
    while (end < Rows.size() && Rows[end].Start - Rows[first].Start < kLinesAtOnce) ++end;
    AppendLines(std::span<const Row>(Rows).subspan(first, end - first));
    Spill.Offer(out);
    first = end;
  }
}

void TagTableWriter::Release() {
  Cells.reset();
  CellsSize = 0;
  CellsRoom = 0;
  Rows.clear();
  Rows.shrink_to_fit();
  ByteText.Release();
}

}  // namespace cli
