// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

#include "ByteTexts.h"
#include "CodePageGuess.h"
#include "ListEntry.h"
#include "TagRecord.h"

namespace cli {

// --charset auto-folder: one guess for the files of each folder, made over all their texts
// before the listing shows the first of them, as a person tells an album's page from all
// its titles when one alone is too short to tell.
class FolderCodePages {
 public:
  // Reads the texts of every entry's file; a file that cannot be read adds nothing, and the
  // listing reports it when it comes to it.
  FolderCodePages(const libraryscan::ListEntries& entries, const std::string& declaredIDListPath);

  // The page of the file's texts: its folder's, a guess; a folder whose texts held nothing
  // to guess at when they were read leaves the file to a guess of its own.
  charsetguess::ResolvedCodePage Resolve(const std::string& path, const tagread::ByteTextList& texts) const;

  // Shows the file's texts in the page Resolve gives.
  charsetguess::ResolvedCodePage Apply(const std::string& path, const tagread::ByteTextList& texts,
                                       tagread::RecordList& records) const;

 private:
  std::map<std::string, tagread::CodePage> Pages;  // by folder
};

}  // namespace cli
