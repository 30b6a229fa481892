// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "PageText.h"
#include "FrameValueView.h"
#include "TagWalk.h"
#include "TerminalText.h"
#include "TextSpill.h"

namespace cli {

// What a table keeps of a file's cells before it measures the columns instead: a file past
// it is walked twice, once for the widths and once for the lines, so that no file of any
// size is held whole.
inline constexpr std::size_t kTableKeptBytes = 16 << 20;

// Writes a file's table (as AppendTagTable writes it for the records) from the walk of its
// tags: each cell escaped from its stored bytes in one pass into one text for all cells,
// as the columns' widths are known only at the end. One writer serves file after file; its
// storage stays.
class TagTableWriter final : public tagread::TagSink {
 public:
  explicit TagTableWriter(std::size_t keptBytes = kTableKeptBytes) : KeptBytes(keptBytes) {}

  // Starts a file; the texts it stores byte for byte are shown in page.
  void Begin(tagread::CodePage page = {});
  // Appends the table of path to out, as AppendTagTable's arguments say: the rows kept, or
  // those that a second walk of the same file then hands on; out must stay until that walk
  // ends.
  void Finish(std::string_view path, std::string& out, std::size_t lineWidth = kWholeLines,
              std::string_view codePage = {}, const TextSpill& spill = {});
  // After Finish: the rows are still to come, from a second walk of the same file.
  bool WantsSecondWalk() const { return CurrentPhase == Phase::Writing; }

  void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) override;
  void V1Number(std::string_view label, std::uint8_t value) override;
  void FramesBegin(std::string_view versionLabel) override;
  void Frame(const tagread::WalkedFrame& frame) override;

  // Lets go of the storage, as after memory ran out.
  void Release();

 private:
  static constexpr std::size_t kColumnCount = 5;
  // The last column is never padded, so its width is never measured.
  static constexpr std::size_t kPaddedColumns = kColumnCount - 1;
  using Lengths = std::array<std::uint32_t, kColumnCount>;
  using Widths = std::array<std::uint32_t, kPaddedColumns>;
  struct Row {
    std::size_t Start;  // the first cell's place in Cells
    Lengths Length;     // of each escaped cell
    Widths Width;
  };
  enum class Phase {
    Keeping,    // every row is kept for Finish
    Measuring,  // past KeptBytes: only the widths are kept
    Writing,    // the second walk: each row becomes its line at once
  };

  // Starts a row with room for cells of up to room bytes, returning where they go.
  char* StartRow(std::size_t room);
  // A row's first cell, the label, and the three an ID3v1 field leaves empty.
  char* StartV1Row(std::string_view label, std::size_t valueRoom);
  void EndCell(std::size_t column, char* end, std::size_t width);
  // A cell of printable ASCII, which no escape changes: a column a byte.
  void EndAsciiCell(std::size_t column, char* end);
  void EndRow(char* end);
  void AppendLines(std::span<const Row> rows);
  // The room a line takes beyond its cells.
  std::size_t LineRoom() const;
  char* PutLine(const std::array<std::string_view, kColumnCount>& cells, const Widths& cellWidths, char* p) const;

  std::size_t KeptBytes;
  Phase CurrentPhase = Phase::Keeping;
  std::unique_ptr<char[]> Cells;  // every escaped cell kept, one after another
  std::size_t CellsSize = 0, CellsRoom = 0;
  char* CellStart = nullptr;
  std::vector<Row> Rows;
  Widths ColumnWidths{};
  std::string VersionLabel;
  PageText ByteText{Escaping::Terminal};  // the texts stored byte for byte
  std::string* Out = nullptr;  // while writing
  std::size_t LineWidth = kWholeLines;
  TextSpill Spill;
};

}  // namespace cli
