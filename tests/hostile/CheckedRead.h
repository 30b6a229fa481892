// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FileFingerprint.h"
#include "ReadImage.h"
#include "TextConvert.h"
#include "TagReader.h"

namespace hostile {

using testsupport::ReadResult;

// The first promise that a record list breaks, or empty when it keeps them all: every text
// is UTF-8, ID3v1 records come first, a frame's TagID is four characters in 0x30-0x5A and
// its Data is as long as its Size says.
inline std::string FirstBrokenPromise(const tagread::RecordList& records) {
  bool inFrames = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const tagread::TagRecord& record = records[i];
    const std::string where = "record " + std::to_string(i) + ": ";
    for (const std::string* text : {&record.TagName, &record.Attribute, &record.Encoding, &record.TagID, &record.Size})
      if (!tagread::IsValidUtf8({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()})) return where + "a text that is not UTF-8";
    if (record.TagID.empty()) {
      if (inFrames) return where + "an ID3v1 record after a frame";
      if (!record.Data.empty() || !record.Size.empty()) return where + "an ID3v1 record with frame data";
      continue;
    }
    inFrames = true;
    if (record.TagID.size() != 4 ||
        !std::all_of(record.TagID.begin(), record.TagID.end(), [](char c) { return c >= 0x30 && c <= 0x5A; }))
      return where + "TagID " + record.TagID;
    if (record.Size != std::to_string(record.Data.size()))
      return where + "Size " + record.Size + " with " + std::to_string(record.Data.size()) + " bytes of Data";
  }
  return {};
}

// Reads the file with the list beside the test, and checks that the records keep their
// promises and that the file is exactly as it was before.
inline ReadResult ReadChecked(const std::string& path, tagread::InputFileOpener opener = tagread::OpenInputFile) {
  const FileFingerprint before = FileFingerprint::Of(path);
  ReadResult result;
  tagread::TagReader reader(tagread::DefaultDeclaredIDListPath(), std::move(opener));
  result.Status = reader.ReadTags(path, result.Records);
  EXPECT_EQ(FileFingerprint::Of(path), before) << "reading changed " << path;
  EXPECT_EQ(FirstBrokenPromise(result.Records), "");
  return result;
}

}  // namespace hostile
