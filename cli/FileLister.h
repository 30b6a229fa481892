// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "CodePageChoice.h"
#include "FolderCodePages.h"
#include "InputFile.h"
#include "JsonLineWriter.h"
#include "KeptWalk.h"
#include "ListEntry.h"
#include "OrderedOutput.h"
#include "TagReader.h"
#include "TagTable.h"
#include "TagTableWriter.h"

namespace cli {

struct ListingFormat {
  bool Json = false;
  bool WithData = false;                 // with Json: each body in base64, so bodies are read whole
  std::size_t LineWidth = kWholeLines;   // the table's lines are cut to it
  tagread::CodePageChoice CodePage;      // shows the texts stored byte for byte
  const FolderCodePages* FolderPages = nullptr;  // --charset auto-folder: each folder's page
};

// How a listing fills its read buffer: a listing without bodies reads a few bytes here and
// there.
tagread::BufferFills FillsFor(const ListingFormat& format);

struct ListedFile {
  libraryscan::FileOutput Output;
  bool Failed = false;  // not read with status 0, or not read at all
};

// Lists files one after another through one reader, so that the declared list is read
// again only when it has changed. Without --data a body is read only as far as its row
// shows it. The listing is written straight from the walk of the file, without records: in
// the default code page as the walk goes, in another once the page is chosen.
class FileLister {
 public:
  explicit FileLister(ListingFormat format, std::string declaredIDListPath = tagread::DefaultDeclaredIDListPath());
  FileLister(const FileLister&) = delete;
  FileLister& operator=(const FileLister&) = delete;

  // The entry's message and its JSON line or table. opened, when not null, is the entry's
  // file already open. outgrown gets the output whenever its text outgrows the output
  // buffer, to write it then and empty it.
  ListedFile List(const libraryscan::ListEntry& entry, std::unique_ptr<tagread::InputFile> opened,
                  const std::function<void(libraryscan::FileOutput&)>& outgrown);

  // Takes back the text of an output that is written, so that the next file's text starts
  // in its storage instead of growing a new one.
  void Reuse(std::string text);

 private:
  std::unique_ptr<tagread::InputFile> Open(const std::string& path);
  bool WritesFromWalk() const;
  void ListFromWalk(const libraryscan::ListEntry& entry, ListedFile& listed,
                    const std::function<void(libraryscan::FileOutput&)>& outgrown);

  ListingFormat Format;
  std::string OpenedPath;
  std::unique_ptr<tagread::InputFile> Opened;  // handed to the reader when it opens OpenedPath
  tagread::TagReader Reader;
  tagread::RecordList Records;  // the last file's, kept for its storage
  JsonLineWriter JsonWriter;
  TagTableWriter TableWriter;
  KeptWalk Kept;  // a file's walk while its code page is chosen
  std::string SpareText;  // storage for the next file's text
};

}  // namespace cli
