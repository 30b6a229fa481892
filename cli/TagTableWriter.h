// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "FrameValueView.h"
#include "TagWalk.h"
#include "TerminalText.h"
#include "TextSpill.h"

namespace cli {

// Writes a file's table (as AppendTagTable writes it for the records) from the walk of its
// tags: each cell escaped from its stored bytes in one pass into one text for all cells,
// as the columns' widths are known only at the end. One writer serves file after file; its
// storage stays.
class TagTableWriter final : public tagread::TagSink {
 public:
  // Starts a file; the texts it stores byte for byte are shown in page.
  void Begin(tagread::CodePage page = {});
  // Appends the table of path to out, as AppendTagTable's arguments say.
  void Finish(std::string_view path, std::string& out, std::size_t lineWidth = kWholeLines,
              std::string_view codePage = {}, const TextSpill& spill = {});

  void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) override;
  void V1Number(std::string_view label, std::uint8_t value) override;
  void FramesBegin(std::string_view versionLabel) override;
  void Frame(const tagread::WalkedFrame& frame) override;

  // Lets go of the storage, as after memory ran out.
  void Release();

 private:
  static constexpr std::size_t kColumnCount = 5;
  struct Row {
    std::size_t Start;                                  // the first cell's place in Cells
    std::array<std::uint32_t, kColumnCount> Length, Width;  // of each escaped cell
  };

  void StartRow();
  void EndCell(std::size_t column);
  void EndCell(std::size_t column, std::size_t width);
  void AppendValue(tagread::ValueForm form, std::span<const std::uint8_t> bytes);
  void AppendByteText(std::span<const std::uint8_t> bytes);

  std::string Cells;  // every escaped cell of the file, one after another
  std::vector<Row> Rows;
  std::string VersionLabel;
  std::size_t CellStart = 0;
  tagread::CodePage Page;
  std::vector<std::uint8_t> Scratch;
};

}  // namespace cli
