// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "AtomicWrite.h"
#include "CheckRun.h"
#include "DeclaredNames.h"
#include "FileLayout.h"
#include "FileLister.h"
#include "FileMapping.h"
#include "FolderCodePages.h"
#include "FolderWalk.h"
#include "FrameExport.h"
#include "HelperRun.h"
#include "InspectCodePage.h"
#include "InspectJson.h"
#include "InspectText.h"
#include "LayoutDiff.h"
#include "LibraryScan.h"
#include "ListingRun.h"
#include "OrderedOutput.h"
#include "OutputChannel.h"
#include "PathList.h"
#include "PlayersRun.h"
#include "ReadFailure.h"
#include "ReadStatus.h"
#include "RecordChoice.h"
#include "TagReader.h"
#include "TerminalText.h"
#include "TerminalWidth.h"

namespace {

// Parses the command line and runs one mode: a listing, an inspection of file layouts, the export
// of one record, or a fixed text. main makes one Channels pair and passes it down, so output and
// messages go through the same two objects. The mode functions return the exit code: 0 when all
// went well, 1 when a file or the output failed, while main itself returns 2 for a wrong command
// line. Inspection reports a failed file and goes on to the next; export ends at its first
// refusal.
constexpr std::string_view kVersion = ORVALIS_VERSION;
constexpr std::string_view kProgram = "orvalis-tags";
constexpr std::string_view kLicence =
    "Copyright (c) 2026 The Orvalis developers. Released under the MIT License.";
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Channels {
  libraryscan::OutputChannel Out{STDOUT_FILENO};
  libraryscan::OutputChannel Errors{STDERR_FILENO};
};

// "orvalis-tags: PATH: text", the path escaped like any text shown on a terminal.
void Report(Channels& channels, std::string_view path, std::string_view text) {
  std::string line(kProgram);
  line += ": ";
  line += cli::EscapeControls(path);
  line += ": ";
  // Only the path is escaped here and text goes out as given, which is why ExportRecord escapes
  // the TagName that it puts into its message.
  line += text;
  line += '\n';
  channels.Errors.Write(line);
}

// Returns the exit code as well, so a caller can end with it in one return statement.
int OutputFailure(Channels& channels) {
  channels.Errors.Write(std::string(kProgram) + ": the output could not be written\n");
  return kExitFailed;
}

// "CAUSE (the window's message)".
std::string StatusMessage(const std::string& path, tagread::ReadStatus status) {
  return cli::ReadFailureCause(path, status) + " (" + tagread::LoadErrorText(status) + ")";
}

// The files to list, in order: each FILE, or with -r the files of a FILE that is a folder;
// then the same for each path of the --files-from list.
libraryscan::ListEntries CollectEntries(const cli::Arguments& arguments, std::size_t jobs) {
  libraryscan::ListEntries named;
  for (const std::string& path : arguments.Files) named.push_back({path, ""});
  if (arguments.FilesFrom)
    libraryscan::AppendPathList(*arguments.FilesFrom, arguments.NulSeparated ? '\0' : '\n', named);
  if (!arguments.Recursive) return named;
  return libraryscan::ExpandFolders(std::move(named), {arguments.FollowLinks, arguments.AllFiles, jobs});
}

int ListFiles(const cli::Arguments& arguments, Channels& channels) {
  cli::ListingFormat format;
  format.Json = arguments.Mode == cli::Command::Json;
  format.WithData = arguments.WithData;
  format.CodePage = arguments.CodePage;
  if (!format.Json && !arguments.Wide)
    format.LineWidth = cli::TerminalColumns(STDOUT_FILENO).value_or(cli::kWholeLines);
  const std::size_t cores = libraryscan::DefaultJobs();
  const libraryscan::ListEntries entries = CollectEntries(arguments, arguments.Jobs != 0 ? arguments.Jobs : cores);
  const std::size_t jobs = arguments.Jobs != 0 ? arguments.Jobs : cli::DefaultListingJobs(entries.size(), cores);
  std::optional<cli::FolderCodePages> folderPages;
  if (arguments.GuessByFolder) {
    folderPages.emplace(entries, tagread::DefaultDeclaredIDListPath());
    format.FolderPages = &*folderPages;
  }
  const cli::ListingOutcome outcome = cli::RunListing(entries, format, jobs, channels.Out, channels.Errors);
  if (outcome.OutputFailed) return OutputFailure(channels);
  return outcome.AllRead ? kExitOk : kExitFailed;
}

int CheckFiles(const cli::Arguments& arguments, Channels& channels) {
  const std::size_t jobs = arguments.Jobs != 0 ? arguments.Jobs : libraryscan::DefaultJobs();
  const cli::CheckOutcome outcome = cli::RunCheck(CollectEntries(arguments, jobs), arguments.Mode == cli::Command::CheckJson,
                                                  jobs, channels.Out, channels.Errors);
  if (outcome.OutputFailed) return OutputFailure(channels);
  return outcome.AnyFault ? kExitFailed : kExitOk;
}

// The two files' layouts compared; a file that cannot be laid out is reported instead.
int DiffFiles(const cli::Arguments& arguments, Channels& channels) {
  const std::optional<taglayout::DeclaredNameLookup> names =
      taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  const taglayout::DeclaredNameLookup noNames;
  std::vector<taglayout::FileLayout> layouts;
  for (const std::string& path : arguments.Files) {
    try {
      std::optional<taglayout::FileLayout> layout = taglayout::LayOutFile(path, names ? *names : noNames);
      if (!layout) {
        Report(channels, path, cli::ReadFailureCause(path, tagread::kCannotOpen));
        return kExitFailed;
      }
      if (layout->Mapping.Cut()) {
        Report(channels, path, "the file changed while it was read: it was cut short");
        return kExitFailed;
      }
      layouts.push_back(std::move(*layout));
    } catch (const std::system_error& error) {
      Report(channels, path, error.what());
      return kExitFailed;
    } catch (const std::bad_alloc&) {
      Report(channels, path, "out of memory");
      return kExitFailed;
    }
  }
  const libraryscan::LayoutDiff diff = libraryscan::DiffLayouts(layouts[0].Layout, layouts[1].Layout);
  std::string text = "A: " + cli::EscapeControls(arguments.Files[0]) + "\nB: " + cli::EscapeControls(arguments.Files[1]) + "\n";
  text += libraryscan::DiffText(diff, [](std::string_view value) { return cli::EscapeControls(value); });
  channels.Out.Write(text);
  if (channels.Out.Failed()) return OutputFailure(channels);
  return diff.SameTags() && diff.SameAudio() ? kExitOk : kExitFailed;
}

// The layout of each file, as a tree or as JSON, its byte-for-byte texts in the chosen page.
// Without the declared list the frames have no names; a file that cannot be mapped is
// reported with the reason.
int InspectFiles(const cli::Arguments& arguments, Channels& channels) {
  // A list that fails to read fails every file, as it fails every file of a listing.
  std::optional<taglayout::DeclaredNameLookup> names;
  std::string listFault;
  try {
    names = taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  } catch (const std::system_error& error) {
    listFault = error.what();
  } catch (const std::bad_alloc&) {
    listFault = "out of memory";
  }
  const taglayout::DeclaredNameLookup noNames;
  cli::InspectCodePage codePages(arguments.CodePage);
  const std::size_t lineWidth =
      arguments.Wide ? cli::kWholeLines : cli::TerminalColumns(STDOUT_FILENO).value_or(cli::kWholeLines);
  int exitCode = kExitOk;
  bool firstTree = true;
  std::string pending;
  // Whatever came before a message is out before it.
  const auto report = [&](const std::string& path, std::string_view text) {
    channels.Out.Write(pending);
    pending.clear();
    Report(channels, path, text);
    exitCode = kExitFailed;
  };
  for (const std::string& path : arguments.Files) {
    if (!listFault.empty()) {
      report(path, listFault);
      continue;
    }
    try {
      // Mapped once: a guess of the page reads the same bytes as the layout.
      const std::optional<taglayout::FileMapping> mapping = taglayout::FileMapping::Open(path);
      if (!mapping) {
        report(path, cli::ReadFailureCause(path, tagread::kCannotOpen));
        continue;
      }
      const charsetguess::ResolvedCodePage page = codePages.For(mapping->Bytes());
      // Named only when it is not the default, as the listing names it.
      const std::string codePage = page.Page.IsLatin1() ? "" : charsetguess::CodePageLabel(page);
      const taglayout::DeclaredNameLookup& declaredName = names ? *names : noNames;
      const std::size_t fileStart = pending.size();
      bool spilled = false;
      // A layout's text leaves in pieces as it is written, never held whole.
      const cli::TextSpill spill{libraryscan::kOutputBufferSize, [&](std::string& text) {
                                   channels.Out.Write(text);
                                   text.clear();
                                   spilled = true;
                                 }};
      if (!firstTree && arguments.Mode == cli::Command::Inspect) pending += '\n';
      try {
        if (arguments.AllNodes) {
          // Every node: written as it is laid out, since the whole tree may not fit in memory.
          if (arguments.Mode == cli::Command::InspectJson) {
            cli::InspectJsonWriter writer(path, pending, codePage, spill);
            taglayout::LayOutStreamed(mapping->Bytes(), declaredName, page.Page, writer);
            writer.Finish();
          } else {
            cli::InspectTextWriter writer(path, mapping->Bytes().size(), pending, lineWidth, codePage, spill);
            taglayout::LayOutStreamed(mapping->Bytes(), declaredName, page.Page, writer);
            writer.Finish();
          }
        } else {
          const taglayout::Layout layout =
              taglayout::LayOutFolding(mapping->Bytes(), declaredName, page.Page, taglayout::Folding::Folded);
          // The layout is whole before it is shown, so a cut is known before anything is.
          if (!mapping->Cut()) {
            if (arguments.Mode == cli::Command::InspectJson)
              cli::AppendInspectJson(path, layout, pending, codePage, spill);
            else
              cli::AppendInspectText(path, layout, pending, lineWidth, codePage, spill);
          }
        }
      } catch (...) {
        // What of this file is still held is not shown: the message says why it stops.
        if (!spilled) pending.resize(fileStart);
        throw;
      }
      // Bytes that the file lost while it was read came as zeros: no layout of them passes
      // for the file's. What was already written of a streamed one stays, the message after it.
      if (mapping->Cut()) {
        if (!spilled) pending.resize(fileStart);
        report(path, "the file changed while it was read: it was cut short");
        continue;
      }
      firstTree = false;
    } catch (const std::system_error& error) {
      report(path, error.what());
    } catch (const std::bad_alloc&) {
      report(path, "out of memory");
    }
    if (pending.size() >= libraryscan::kOutputBufferSize) {
      channels.Out.Write(pending);
      pending.clear();
    }
    if (channels.Out.Failed()) break;
  }
  channels.Out.Write(pending);
  return channels.Out.Failed() ? OutputFailure(channels) : exitCode;
}

// What the players' libraries show for each file, from the helper beside this program.
int ShowPlayers(const cli::Arguments& arguments, Channels& channels) {
  cli::PlayersFormat format;
  format.Json = arguments.Mode == cli::Command::PlayersJson;
  format.CodePage = arguments.CodePage;
  format.Helper = readerviews::HelperBesideThisProgram();
  const std::size_t jobs = arguments.Jobs != 0 ? arguments.Jobs : libraryscan::DefaultJobs();
  const bool allShown = cli::RunPlayers(arguments.Files, format, jobs, channels.Out, channels.Errors);
  if (channels.Out.Failed()) return OutputFailure(channels);
  return allShown ? kExitOk : kExitFailed;
}

constexpr std::string_view kStandardOutput = "-";

// Why the file has no record that --export names.
std::string MissingRecord(const tagread::RecordList& records, const cli::RecordChoice& choice) {
  if (const auto* frame = std::get_if<cli::FrameOccurrence>(&choice)) {
    // The count tells a missing frame ID from an ordinal that is too high: TIT2:3 in a file with
    // two such frames gives "no frame TIT2:3 to export: the file has 2 TIT2 frames".
    const std::size_t count = cli::CountFrames(records, frame->FrameID);
    if (count == 0) return "no " + frame->FrameID + " frame to export";
    return "no frame " + frame->FrameID + ":" + std::to_string(frame->Ordinal) + " to export: the file has " +
           std::to_string(count) + " " + frame->FrameID + (count == 1 ? " frame" : " frames");
  }
  const std::string index = std::to_string(std::get<std::size_t>(choice));
  // An empty list needs its own text, because size() - 1 below would wrap around to the largest
  // size_t. With five records the range reads "(0 to 4)".
  if (records.empty()) return "no record " + index + " to export: the file has no records";
  return "no record " + index + " to export: the file has " + std::to_string(records.size()) + " records (0 to " +
         std::to_string(records.size() - 1) + ")";
}

// The status of ReadTags, reported on stderr when not 0. A file fault or exhausted memory
// is reported too and gives no status.
std::optional<tagread::ReadStatus> ReadWholeBodies(const std::string& path, tagread::RecordList& records,
                                                   Channels& channels) {
  try {
    tagread::TagReader reader;
    const tagread::ReadStatus status = reader.ReadTags(path, records);
    // A failed status is reported but still returned, so the caller goes on to look for its
    // record; only an exception ends in nullopt.
    if (status != tagread::kReadOk) Report(channels, path, StatusMessage(path, status));
    return status;
  } catch (const std::system_error& error) {
    Report(channels, path, error.what());
  } catch (const std::bad_alloc&) {
    Report(channels, path, "out of memory");
  }
  return std::nullopt;
}

int WriteToStandardOutput(std::span<const std::uint8_t> bytes, Channels& channels) {
  // The view carries its length, so zero bytes within the record are written like any others.
  channels.Out.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return channels.Out.Failed() ? OutputFailure(channels) : kExitOk;
}

int ExportRecord(const cli::Arguments& arguments, Channels& channels) {
  const bool toStandardOutput = arguments.OutputPath == kStandardOutput;
  // Raw bytes of a tag could drive a terminal, as escaped text never can.
  if (toStandardOutput && channels.Out.IsTerminal()) {
    channels.Errors.Write(std::string(kProgram) +
                          ": not writing a frame's bytes to a terminal; redirect stdout or name a file\n");
    return kExitFailed;
  }
  // Needs at least one file in the arguments, as front() is undefined on an empty list.
  const std::string& path = arguments.Files.front();
  tagread::RecordList records;
  // The stored bytes are written, so no code page takes part.
  const std::optional<tagread::ReadStatus> status = ReadWholeBodies(path, records, channels);
  if (!status) return kExitFailed;
  // A non-zero status leaves no frame records behind, so only the refusals below follow it.
  const std::optional<std::size_t> index = cli::FindRecord(records, arguments.Export);
  if (!index) {
    Report(channels, path, MissingRecord(records, arguments.Export));
    return kExitFailed;
  }
  const tagread::TagRecord& record = records[*index];
  if (!tagread::CanOutput(record)) {
    Report(channels, path,
           "record " + std::to_string(*index) + " (" + cli::EscapeControls(record.TagName) +
               ") is an ID3v1 field, which cannot be exported");
    return kExitFailed;
  }
  // Carries a failed read into the exit code even if the write after it succeeds.
  const int readExit = *status == tagread::kReadOk ? kExitOk : kExitFailed;
  if (toStandardOutput) {
    // Standard output has no file name, so the extension passed on is empty.
    const int writeExit = WriteToStandardOutput(tagread::OutputBytes(record, ""), channels);
    return writeExit != kExitOk ? writeExit : readExit;
  }
  const auto bytes = tagread::OutputBytes(record, tagread::FileExtension(arguments.OutputPath));
  const tagread::WriteOutcome outcome = tagread::WriteFileAtomically(arguments.OutputPath, bytes);
  switch (outcome.Result) {
    case tagread::WriteResult::Written:
      return readExit;
    case tagread::WriteResult::CannotOpen:
      channels.Errors.Write("Error: File couldn't open!\n");
      return kExitFailed;
    case tagread::WriteResult::WriteFailed:
      // Names the output path, unlike the other reports of this function, which name the file that
      // was read.
      Report(channels, arguments.OutputPath, std::string("not written: ") + std::strerror(outcome.Error));
      return kExitFailed;
  }
  // Reached only if Result holds none of the three values above.
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = cli::ParseArguments(args);
  Channels channels;
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::string text;
    if (!error->Message.empty()) text = std::string(kProgram) + ": " + cli::EscapeControls(error->Message) + "\n";
    text += cli::UsageText();
    channels.Errors.Write(text);
    return kExitUsage;
  }
  const cli::Arguments& arguments = std::get<cli::Arguments>(parsed);
  switch (arguments.Mode) {
    case cli::Command::Help:
      channels.Out.Write(cli::HelpText());
      break;
    case cli::Command::Version:
      channels.Out.Write(std::string(kProgram) + " " + std::string(kVersion) + "\n" + std::string(kLicence) + "\n");
      break;
    case cli::Command::CodePages: {
      std::string names;
      for (const std::string_view name : tagread::kCodePageNames) names.append(name).append("\n");
      channels.Out.Write(names);
      break;
    }
    case cli::Command::Export:
      return ExportRecord(arguments, channels);
    case cli::Command::List:
    case cli::Command::Json:
      return ListFiles(arguments, channels);
    case cli::Command::Inspect:
    case cli::Command::InspectJson:
      return InspectFiles(arguments, channels);
    case cli::Command::Check:
    case cli::Command::CheckJson:
      return CheckFiles(arguments, channels);
    case cli::Command::Diff:
      return DiffFiles(arguments, channels);
    case cli::Command::Players:
    case cli::Command::PlayersJson:
      return ShowPlayers(arguments, channels);
  }
  return channels.Out.Failed() ? kExitFailed : kExitOk;
}
