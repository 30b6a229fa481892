// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tagread {

// One row of the tag list. An empty TagID marks an ID3v1 field.
struct TagRecord {
  std::string TagName, Attribute, Encoding, TagID, Size;  // UTF-8; TagID empty for an ID3v1 field
  std::vector<std::uint8_t> Data;                         // the body as stored; empty unless read whole
};

// ReadTags only appends to it; row i of the window shows record i.
using RecordList = std::vector<TagRecord>;

}  // namespace tagread
