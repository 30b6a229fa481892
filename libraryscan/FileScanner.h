// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FileLayout.h"
#include "FileSummary.h"
#include "LayoutNode.h"
#include "ListEntry.h"
#include "TagReader.h"

namespace libraryscan {

// Files up to this size are read into memory whole, which costs a small file less than
// mapping it; larger ones are mapped, so that only the pages the layout looks at are read.
inline constexpr std::uint64_t kReadWholeSize = 256 * 1024;

// A file that could not be read at all counts as a fault of its own kind.
inline constexpr taglayout::FindingKind kUnreadable{"unreadable", taglayout::Severity::Fault};

struct ScannedFile {
  FileSummary Summary;
  // Every finding of the layout, for a caller that shows them; a file that could not be
  // read has one of kind kUnreadable, at offset 0, saying why.
  std::vector<taglayout::Finding> Findings;
};

// The summary and the one finding of a file that could not be read, saying why.
ScannedFile UnreadableFile(std::string path, std::string why);

// What a scan reads of each file.
struct ScanChoice {
  bool WithTexts = true;  // the list's title, artist, album and track; off, only the layout is read
};

// Reads files into summaries, one at a time; each thread of a scan has its own. The names
// that the lookup gives must outlive it.
class FileScanner {
 public:
  FileScanner(const taglayout::DeclaredNameLookup& names, ScanChoice choice);

  // The summary and findings of entry; an entry with a problem, or a file that cannot be
  // mapped or read, gives a summary with one kUnreadable finding. Never throws for a file's
  // fault; exhausted memory raises std::bad_alloc.
  ScannedFile Scan(const ListEntry& entry);

 private:
  void ReadTexts(const std::string& path, FileSummary& summary);
  // The file's bytes into Buffer; false with errno set when a read fails.
  bool ReadWhole(int fd, std::uint64_t size);
  void Summarise(taglayout::Layout layout, ScannedFile& file);

  taglayout::DeclaredNameLookup Names;
  ScanChoice Choice;
  tagread::TagReader Reader;
  tagread::RecordList Records;  // kept, so that its room is reused from file to file
  std::vector<std::uint8_t> Buffer;  // likewise, for a small file's bytes
};

// The summary's tags, picture and finding counts from a layout; its texts are left alone.
void SummariseLayout(const taglayout::Layout& layout, FileSummary& summary);

}  // namespace libraryscan
