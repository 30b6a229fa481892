// SPDX-License-Identifier: MIT
#include "InspectCodePage.h"

#include "TagReader.h"

namespace cli {

// Reads the tags only under Auto, when the page depends on the file's texts; otherwise the list
// passed on stays empty.
charsetguess::ResolvedCodePage InspectCodePage(const std::string& path, tagread::CodePageChoice choice) {
  tagread::ByteTextList texts;
  if (choice.Auto) {
    tagread::TagReader reader;
    tagread::RecordList records;
    reader.ReadTags(path, records, texts);
  }
  return charsetguess::ResolveCodePage(choice, texts);
}

}  // namespace cli
