// SPDX-License-Identifier: MIT
// The list's frame walk is made three times: by the reader (its records), by the layout's
// note of where the list stops (ListWalk) and by the rows' offsets that the inspector
// selects by (ListRowNodes). On every input they agree: each frame row's offset holds that
// row's ID, the rows follow one another by their declared sizes, and where the list's walk
// stops inside the tag is where the last frame row ends.
#include <cstring>
#include <span>
#include <string>

#include "Checks.h"
#include "FileLayout.h"
#include "ListRowNodes.h"
#include "ListWalk.h"
#include "MemFile.h"
#include "TagReader.h"

namespace {

using fuzz::Require;

constexpr std::uint64_t kFrameHeader = 10;

std::string_view NoName(std::string_view) { return {}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::MemFile list("TIT2 Title\n");
  static fuzz::MemFile mp3;
  mp3.Fill(data, size);
  const std::span<const std::uint8_t> bytes(data, size);

  tagread::RecordList records;
  tagread::TagReader reader(list.Path());
  reader.ReadTags(mp3.Path(), records);
  const taglayout::Layout layout = taglayout::LayOut(bytes, NoName);
  const viewer::ListRowPlaces places(records, layout);
  Require(places.RowCount() == records.size(), "one place for each row");

  std::uint64_t framesEnd = 0;
  bool anyFrame = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const tagread::TagRecord& record = records[i];
    if (record.TagID.empty()) continue;
    const std::uint64_t at = places.OffsetOf(i);
    Require(places.RowAt(at) == i, "a frame row is the row found at its offset");
    Require(!anyFrame || at == framesEnd, "frame rows follow one another");
    Require(at + kFrameHeader <= size, "a frame row's header lies in the file");
    Require(std::memcmp(data + at, record.TagID.data(), record.TagID.size()) == 0, "a frame row's offset holds its ID");
    framesEnd = at + kFrameHeader + std::stoull(record.Size);
    anyFrame = true;
  }
  const std::optional<taglayout::ListStop> stop = taglayout::FindListStop(bytes);
  if (anyFrame) {
    Require(stop.has_value(), "a list that reads frames has a walk that stops");
    Require(stop->Kind.Name != taglayout::kinds::kListFileTooShort.Name, "a list that reads frames reads the file");
    Require(stop->Offset == framesEnd, "the walk stops where the last frame row ends");
  }
  return 0;
}
