// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "Id3Image.h"
#include "TagReader.h"
#include "TempFile.h"

namespace testsupport {

// A small name list, so TagName texts do not depend on the shipped list.
inline constexpr std::string_view kTestIDList =
    "TIT2 Title\n"
    "TPE1 Lead performer\n"
    "COMM Comments\n"
    "APIC Attached picture\n"
    "PRIV Private frame\n";

struct ReadResult {
  tagread::ReadStatus Status = tagread::kReadOk;
  tagread::RecordList Records;
};

// Writes the image to a temporary file and reads it as a fresh load does, with the given list.
inline ReadResult ReadImage(const Bytes& image, std::string_view idList = kTestIDList) {
  const TempFile list(TextBytes(idList), ".txt");
  const TempFile file(image);
  ReadResult result;
  tagread::TagReader reader(list.Path());
  result.Status = reader.ReadTags(file.Path(), result.Records);
  return result;
}

}  // namespace testsupport
