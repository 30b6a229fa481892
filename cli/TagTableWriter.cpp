// SPDX-License-Identifier: MIT
#include "TagTableWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "EscapedValue.h"
#include "FrameValueView.h"
#include "ShownByteText.h"
#include "TagTable.h"

namespace cli {
namespace {

constexpr std::size_t kColumnGap = 2;
constexpr std::array<std::string_view, 5> kHeading = {"TagName", "TagID", "Size", "Encoding", "Attribute"};

}  // namespace

void TagTableWriter::Begin(tagread::CodePage page) {
  Page = page;
  CurrentPhase = Phase::Keeping;
  Cells.clear();
  Rows.clear();
  for (std::size_t column = 0; column < kColumnCount; ++column)
    ColumnWidths[column] = static_cast<std::uint32_t>(kHeading[column].size());
}

void TagTableWriter::StartRow() {
  Rows.push_back({Cells.size(), {}, {}});
  CellStart = Cells.size();
}

void TagTableWriter::EndCell(std::size_t column) {
  const std::string_view cell(Cells.data() + CellStart, Cells.size() - CellStart);
  EndCell(column, DisplayWidth(cell));
}

void TagTableWriter::EndAsciiCell(std::size_t column) { EndCell(column, Cells.size() - CellStart); }

void TagTableWriter::EndCell(std::size_t column, std::size_t width) {
  Row& row = Rows.back();
  row.Length[column] = static_cast<std::uint32_t>(Cells.size() - CellStart);
  row.Width[column] = static_cast<std::uint32_t>(width);
  CellStart = Cells.size();
}

void TagTableWriter::EndRow() {
  const Row& row = Rows.back();
  // The lines already written keep the widths the first walk found.
  if (CurrentPhase != Phase::Writing)
    for (std::size_t column = 0; column < kColumnCount; ++column)
      ColumnWidths[column] = std::max(ColumnWidths[column], row.Width[column]);
  if (CurrentPhase == Phase::Keeping && Cells.size() + Rows.size() * sizeof(Row) <= KeptBytes) return;
  if (CurrentPhase == Phase::Writing) {
    AppendRowLine(row);
    Spill.Offer(*Out);
  }
  if (CurrentPhase == Phase::Keeping) CurrentPhase = Phase::Measuring;
  Cells.clear();
  Rows.clear();
}

// The value is escaped in storage of its own that is never cleared, as its room is six
// times its bytes, and then appended.
void TagTableWriter::AppendValue(tagread::ValueForm form, std::span<const std::uint8_t> bytes) {
  const std::size_t room = EscapedValueRoom(bytes.size());
  if (EscapedRoom < room) {
    Escaped = std::make_unique_for_overwrite<char[]>(room);
    EscapedRoom = room;
  }
  char* end = PutEscapedValue(form, bytes, Escaping::Terminal, Escaped.get());
  Cells.append(Escaped.get(), end);
  // Latin-1, which every binary body is shown as, has its width without a decoding.
  if (form == tagread::ValueForm::Latin1)
    EndCell(4, Latin1TerminalColumns(bytes, static_cast<std::size_t>(end - Escaped.get())));
  else
    EndCell(4);
}

// In ISO-8859-1, and when ASCII reads the same in every page, a text is escaped from its
// bytes, as every other text.
void TagTableWriter::AppendByteText(std::span<const std::uint8_t> bytes) {
  if (Page.IsLatin1() || ShownAlikeInEveryPage(bytes)) return AppendValue(tagread::ValueForm::Latin1, bytes);
  AppendEscapedValidControls(tagread::DecodeCodePage(ShownByteTextView(bytes, Scratch), Page), Cells);
  EndCell(4);
}

void TagTableWriter::StartV1Row(std::string_view label) {
  StartRow();
  Cells += label;
  EndAsciiCell(0);
  // An ID3v1 field has no ID, size or encoding.
  EndAsciiCell(1);
  EndAsciiCell(2);
  EndAsciiCell(3);
}

void TagTableWriter::V1Text(std::string_view label, std::span<const std::uint8_t> bytes) {
  StartV1Row(label);
  AppendByteText(bytes);
  EndRow();
}

void TagTableWriter::V1Number(std::string_view label, std::uint8_t value) {
  StartV1Row(label);
  char digits[3];
  Cells.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  EndAsciiCell(4);
  EndRow();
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
  StartRow();
  Cells += VersionLabel;
  if (IsPlainText(frame.Name, Escaping::Terminal)) {
    Cells += frame.Name;
    EndAsciiCell(0);
  } else {
    AppendEscapedValidControls(frame.Name, Cells);
    EndCell(0);
  }
  Cells += frame.ID;
  EndAsciiCell(1);
  char digits[10];
  Cells.append(digits, std::to_chars(digits, digits + sizeof digits, frame.Size).ptr);
  EndAsciiCell(2);
  Cells += view.Encoding.Text();
  EndAsciiCell(3);
  if (view.ByteForByte && !view.Bytes.empty())
    AppendByteText(view.Bytes);
  else
    AppendValue(view.Form, view.Bytes);
  EndRow();
}

// Cells after the last non-empty one get no padding, so no line ends in spaces of ours. A
// second walk that finds a cell wider than the first did (the file changed in between)
// still gets its gap.
void TagTableWriter::AppendLine(const std::array<std::string_view, kColumnCount>& cells, const Widths& cellWidths) {
  std::string& out = *Out;
  const std::size_t start = out.size();
  std::size_t used = kColumnCount;
  while (used > 0 && cells[used - 1].empty()) --used;
  for (std::size_t column = 0; column < used; ++column) {
    out += cells[column];
    if (column + 1 < used)
      out.append(std::max(ColumnWidths[column], cellWidths[column]) - cellWidths[column] + kColumnGap, ' ');
  }
  out += '\n';
  CutLine(out, start, LineWidth);
}

void TagTableWriter::AppendRowLine(const Row& row) {
  std::array<std::string_view, kColumnCount> cells;
  std::size_t at = row.Start;
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    cells[column] = std::string_view(Cells).substr(at, row.Length[column]);
    at += row.Length[column];
  }
  AppendLine(cells, row.Width);
}

void TagTableWriter::Finish(std::string_view path, std::string& out, std::size_t lineWidth, std::string_view codePage,
                            const TextSpill& spill) {
  Out = &out;
  LineWidth = lineWidth;
  Spill = spill;
  AppendFileHead(path, codePage, out);
  Widths headingWidths;
  for (std::size_t column = 0; column < kColumnCount; ++column)
    headingWidths[column] = static_cast<std::uint32_t>(kHeading[column].size());
  AppendLine(kHeading, headingWidths);
  if (CurrentPhase == Phase::Measuring) {
    CurrentPhase = Phase::Writing;
    return;
  }
  for (const Row& row : Rows) {
    AppendRowLine(row);
    Spill.Offer(out);
  }
}

void TagTableWriter::Release() {
  Escaped.reset();
  EscapedRoom = 0;
  Cells.clear();
  Cells.shrink_to_fit();
  Rows.clear();
  Rows.shrink_to_fit();
  Scratch = {};
}

}  // namespace cli
