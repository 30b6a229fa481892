// SPDX-License-Identifier: MIT
#include "ByteTexts.h"

namespace tagread {

// Overwrites each named record's Attribute from the kept bytes, so it can be run again with
// another page.
void DecodeByteTexts(const ByteTextList& texts, CodePage page, RecordList& records) {
  for (const ByteText& text : texts) records.at(text.Record).Attribute = DecodeCodePage(text.Bytes, page);
}

}  // namespace tagread
