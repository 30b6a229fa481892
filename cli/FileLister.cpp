// SPDX-License-Identifier: MIT
#include "FileLister.h"

#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "CodePageGuess.h"
#include "JsonLines.h"
#include "ReadFailure.h"
#include "TerminalText.h"

namespace cli {
namespace {

constexpr std::string_view kProgram = "orvalis-tags";
constexpr std::size_t kLargestReused = 2 * libraryscan::kOutputBufferSize;

// "orvalis-tags: PATH: text", the path escaped like any text shown on a terminal.
std::string Report(std::string_view path, std::string_view text) {
  std::string line(kProgram);
  line += ": ";
  AppendEscapedControls(path, line);
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

// "CAUSE (the window's message)".
std::string StatusMessage(const std::string& path, tagread::ReadStatus status) {
  return ReadFailureCause(path, status) + " (" + tagread::LoadErrorText(status) + ")";
}

}  // namespace

tagread::BufferFills FillsFor(const ListingFormat& format) {
  return format.WithData ? tagread::BufferFills::Whole : tagread::BufferFills::SmallFirst;
}

FileLister::FileLister(ListingFormat format, std::string declaredIDListPath)
    : Format(format),
      Reader(std::move(declaredIDListPath), [this](const std::string& path) { return Open(path); },
             format.WithData ? tagread::BodyRead::Whole : tagread::BodyRead::ShownBytes,
             tagread::ListReload::WhenChanged),
      JsonWriter(format.WithData) {}

std::unique_ptr<tagread::InputFile> FileLister::Open(const std::string& path) {
  if (Opened && path == OpenedPath) return std::move(Opened);
  return FillsFor(Format) == tagread::BufferFills::Whole ? tagread::OpenInputFile(path)
                                                         : tagread::OpenInputFileInSmallReads(path);
}

// The records serve --data in a chosen page, as a kept walk holds no bodies; every other
// listing is written from the walk, in the same bytes.
bool FileLister::WritesFromWalk() const {
  return !Format.WithData || (Format.CodePage == tagread::CodePageChoice() && !Format.FolderPages);
}

void FileLister::ListFromWalk(const libraryscan::ListEntry& entry, ListedFile& listed,
                              const std::function<void(libraryscan::FileOutput&)>& outgrown) {
  libraryscan::FileOutput& output = listed.Output;
  const TextSpill spill{libraryscan::kOutputBufferSize, [&](std::string&) { outgrown(output); }};
  const auto fail = [&](std::string_view message) {
    // What was written early stays out; the rest of a half-made text is not shown.
    output.Text.clear();
    output.Text.shrink_to_fit();
    output.Table = false;
    output.Message = Report(entry.Path, message);
  };
  // ISO-8859-1 is how the walk shows the texts anyway: the listing is written as it goes.
  const bool choosesPage = Format.CodePage != tagread::CodePageChoice();
  tagread::TagSink& writer = Format.Json ? static_cast<tagread::TagSink&>(JsonWriter) : TableWriter;
  try {
    tagread::ReadStatus status;
    tagread::CodePage page;
    std::string codePage;
    if (choosesPage) {
      Kept.Begin();
      status = Reader.Walk(entry.Path, Kept);
      const charsetguess::ResolvedCodePage resolved = Format.FolderPages
                                                          ? Format.FolderPages->Resolve(entry.Path, Kept.Texts())
                                                          : charsetguess::ResolveCodePage(Format.CodePage, Kept.Texts());
      page = resolved.Page;
      // Named only when it is not the default, as a listing without a choice shows none.
      if (!page.IsLatin1()) codePage = charsetguess::CodePageLabel(resolved);
    }
    if (Format.Json) {
      JsonWriter.Begin(entry.Path, output.Text, codePage, spill, page);
    } else {
      TableWriter.Begin(page);
    }
    // A kept walk too long to keep is walked again.
    const bool replays = choosesPage && Kept.KeptWhole();
    if (replays)
      Kept.Replay(writer);
    else
      status = Reader.Walk(entry.Path, writer);
    if (Format.Json) {
      JsonWriter.Finish(status);
    } else {
      output.Table = true;
      TableWriter.Finish(entry.Path, output.Text, Format.LineWidth, codePage, spill);
      // A file gone since the first walk is reported by the second one's status.
      if (TableWriter.WantsSecondWalk()) {
        if (replays)
          Kept.Replay(TableWriter);
        else
          status = Reader.Walk(entry.Path, TableWriter);
      }
    }
    listed.Failed = status != tagread::kReadOk;
    if (listed.Failed) output.Message = Report(entry.Path, StatusMessage(entry.Path, status));
  } catch (const std::system_error& error) {
    fail(error.what());
  } catch (const std::bad_alloc&) {
    JsonWriter.Release();
    TableWriter.Release();
    Kept.Release();
    fail("out of memory");
  }
  Opened.reset();
}

void FileLister::Reuse(std::string text) {
  // A text that grew far past the output buffer is let go, so one long file keeps no memory.
  if (text.capacity() <= kLargestReused) SpareText = std::move(text);
}

ListedFile FileLister::List(const libraryscan::ListEntry& entry, std::unique_ptr<tagread::InputFile> opened,
                            const std::function<void(libraryscan::FileOutput&)>& outgrown) {
  ListedFile listed;
  libraryscan::FileOutput& output = listed.Output;
  listed.Failed = true;
  output.Text.swap(SpareText);
  output.Text.clear();
  if (!entry.Problem.empty()) {
    output.Message = Report(entry.Path, entry.Problem);
    return listed;
  }
  OpenedPath = entry.Path;
  Opened = std::move(opened);
  if (WritesFromWalk()) {
    ListFromWalk(entry, listed, outgrown);
    return listed;
  }
  // One list for every file: its storage stays from one file to the next.
  tagread::RecordList& records = Records;
  records.clear();
  std::optional<tagread::ReadStatus> status;
  std::string codePage;
  try {
    // ISO-8859-1 is how the reader decodes them anyway: nothing to keep or decode again.
    if (Format.CodePage == tagread::CodePageChoice()) {
      status = Reader.ReadTags(entry.Path, records);
    } else {
      tagread::ByteTextList texts;
      status = Reader.ReadTags(entry.Path, records, texts);
      const charsetguess::ResolvedCodePage resolved =
          Format.FolderPages ? Format.FolderPages->Apply(entry.Path, texts, records)
                             : charsetguess::ApplyCodePage(Format.CodePage, texts, records);
      // Named only when it is not the default, as a listing without a choice shows none.
      if (!resolved.Page.IsLatin1()) codePage = charsetguess::CodePageLabel(resolved);
    }
    if (*status != tagread::kReadOk) output.Message = Report(entry.Path, StatusMessage(entry.Path, *status));
  } catch (const std::system_error& error) {
    output.Message = Report(entry.Path, error.what());
  } catch (const std::bad_alloc&) {
    output.Message = Report(entry.Path, "out of memory");
  }
  Opened.reset();
  // A read that a fault ended lists nothing, as the window shows nothing then.
  if (!status) return listed;
  listed.Failed = *status != tagread::kReadOk;
  const TextSpill spill{libraryscan::kOutputBufferSize, [&](std::string&) { outgrown(output); }};
  try {
    if (Format.Json) {
      AppendJsonLine(entry.Path, *status, records, Format.WithData, output.Text, codePage, spill);
    } else {
      output.Table = true;
      AppendTagTable(entry.Path, records, output.Text, Format.LineWidth, codePage, spill);
    }
  } catch (const std::bad_alloc&) {
    // What was written early stays out; the rest of a half-made text is not shown.
    output.Text.clear();
    output.Text.shrink_to_fit();
    output.Table = false;
    records.clear();
    records.shrink_to_fit();
    output.Message += Report(entry.Path, "out of memory");
    listed.Failed = true;
  }
  return listed;
}

}  // namespace cli
