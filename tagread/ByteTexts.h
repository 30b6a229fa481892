// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CodePage.h"
#include "TagRecord.h"

namespace tagread {

// A text that the file stores byte for byte, in no declared encoding: an ID3v1 field, or the
// text of a frame with encoding byte 0.
struct ByteText {
  std::size_t Record;               // the record whose Attribute shows it
  std::vector<std::uint8_t> Bytes;  // as the list decodes them: a frame's zero bytes are full stops
};

using ByteTextList = std::vector<ByteText>;

// Sets the Attribute of each text's record to the text decoded with page; every other field
// stays as it is.
void DecodeByteTexts(const ByteTextList& texts, CodePage page, RecordList& records);

}  // namespace tagread
