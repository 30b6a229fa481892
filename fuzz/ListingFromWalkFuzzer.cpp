// SPDX-License-Identifier: MIT
// The listing written from the walk of a file made from the input, against what the records
// of the same read give through AppendJsonLine and AppendTagTable: the same bytes, for the
// JSON line and for the table at a width the input picks, kept whole or walked twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Checks.h"
#include "JsonLineWriter.h"
#include "JsonLines.h"
#include "MemFile.h"
#include "TagReader.h"
#include "TagTable.h"
#include "TagTableWriter.h"

namespace {

using fuzz::Require;

// Names that need escapes, besides plain ones.
constexpr std::string_view kListText =
    "TIT2 Title\n"
    "COMM Comments\n"
    "TXXX Quote \" back \\ slash\n"
    "TPE1 C1 \xC2\x85 and \xE2\x80\xA8 line\n"
    "APIC \xE6\x9B\xB2 wide\n";

constexpr std::size_t kWidths[] = {cli::kWholeLines, 0, 1, 7, 20, 45, 80, 200};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::MemFile list(kListText);
  static fuzz::MemFile mp3;
  static cli::JsonLineWriter json;  // one for every input, as a lister keeps it
  static cli::TagTableWriter table;
  static cli::TagTableWriter measuring(0);  // measures by one walk and writes by a second
  mp3.Fill(data, size);
  tagread::TagReader reader(list.Path(), tagread::OpenInputFileInSmallReads, tagread::BodyRead::ShownBytes,
                            tagread::ListReload::WhenChanged);

  tagread::RecordList records;
  const tagread::ReadStatus status = reader.ReadTags(mp3.Path(), records);
  std::string expectedJson;
  cli::AppendJsonLine(mp3.Path(), status, records, false, expectedJson);
  const std::size_t width = size == 0 ? cli::kWholeLines : kWidths[data[size - 1] % std::size(kWidths)];
  std::string expectedTable;
  cli::AppendTagTable(mp3.Path(), records, expectedTable, width);

  std::string spilled;
  const cli::TextSpill spill{64, [&spilled](std::string& text) {
                               spilled += text;
                               text.clear();
                             }};
  std::string jsonOut;
  json.Begin(mp3.Path(), jsonOut, {}, spill);
  const tagread::ReadStatus walked = reader.Walk(mp3.Path(), json);
  json.Finish(walked);
  Require(walked == status, "the walk gives the read's status");
  Require(spilled + jsonOut == expectedJson, "the JSON line from the walk is the records' line");

  table.Begin();
  reader.Walk(mp3.Path(), table);
  std::string tableOut;
  table.Finish(mp3.Path(), tableOut, width);
  Require(tableOut == expectedTable, "the table from the walk is the records' table");

  measuring.Begin();
  reader.Walk(mp3.Path(), measuring);
  std::string measuredOut;
  measuring.Finish(mp3.Path(), measuredOut, width);
  if (measuring.WantsSecondWalk()) reader.Walk(mp3.Path(), measuring);
  Require(measuredOut == expectedTable, "the table from two walks is the records' table");
  return 0;
}
