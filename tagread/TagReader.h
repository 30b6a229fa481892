// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ByteTexts.h"
#include "DeclaredIDList.h"
#include "InputFile.h"
#include "ReadStatus.h"
#include "TagRecord.h"
#include "TagWalk.h"

namespace tagread {

inline constexpr std::uint64_t kMinFileSize = 512;

// What a read takes of each frame body.
enum class BodyRead {
  Whole,       // all of it, into the record's Data
  ShownBytes,  // only what the row shows (its first 1023 bytes), the rest seeked past; Data stays empty
};

// When the list of declared names is read again.
enum class ListReload {
  EveryRead,    // before each ReadTags
  WhenChanged,  // before a ReadTags that finds the list file changed since it was last read
};

// Reads one file's ID3v1 fields and ID3v2 frames into records. The window makes one per
// load; a lister of many files keeps one for all of them.
class TagReader {
 public:
  explicit TagReader(std::string declaredIDListPath = DefaultDeclaredIDListPath(),
                     InputFileOpener opener = OpenInputFile, BodyRead bodies = BodyRead::Whole,
                     ListReload reload = ListReload::EveryRead);

  // Appends the file's records to records; the list of declared names is read first, through
  // the same opener, as reload says. Every text of every record is the same for either
  // BodyRead. File faults raise std::system_error, exhausted memory std::bad_alloc; the
  // records appended until then stay.
  ReadStatus ReadTags(const std::string& path, RecordList& records);

  // As ReadTags, and appends to texts each text that the file stores byte for byte, so that
  // DecodeByteTexts can show them in a code page.
  ReadStatus ReadTags(const std::string& path, RecordList& records, ByteTextList& texts);

  // The one walk of a file that ReadTags makes, handing what it finds to sink instead of
  // making records; the same faults raise.
  ReadStatus Walk(const std::string& path, TagSink& sink);

  // The names as the last ReadTags or Walk left them.
  const DeclaredIDList& DeclaredIDs() const { return IDList; }

  // Sets record.Encoding and record.Attribute from the first windowLength (0 to 1023)
  // bytes of the window. Rewrites the window up to index windowLength + 1. Returns the
  // bytes of the window that Attribute shows as a text byte for byte (encoding 0), else none.
  static std::span<const std::uint8_t> DecodeFrameValue(std::string_view id, BodyWindow& window,
                                                        std::size_t windowLength, TagRecord& record);

 private:
  InputFileOpener Opener;
  DeclaredIDList IDList;
  BodyRead Bodies;
  ListReload Reload;
  std::vector<std::uint8_t> LongBody;  // a body read whole that the window cannot hold
};

// True when all of buffer arrived, false when bytes were still outstanding after 100 reads.
bool ReadBlock(InputFile& file, std::span<std::uint8_t> buffer);

}  // namespace tagread
