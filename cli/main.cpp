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
#include "CodePageGuess.h"
#include "DeclaredNames.h"
#include "FileLayout.h"
#include "FrameExport.h"
#include "InspectJson.h"
#include "InspectText.h"
#include "JsonLines.h"
#include "ReadFailure.h"
#include "ReadStatus.h"
#include "RecordChoice.h"
#include "TagReader.h"
#include "TagTable.h"
#include "TerminalText.h"
#include "TerminalWidth.h"

namespace {

constexpr std::string_view kVersion = ORVALIS_VERSION;
constexpr std::string_view kProgram = "orvalis-tags";
constexpr std::string_view kLicence =
    "Copyright (c) 2026 The Orvalis developers. Released under the MIT License.";
constexpr std::size_t kFlushThreshold = 64 * 1024;
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Collects stdout text and writes it in large pieces. It is flushed before anything goes
// to stderr, so a message comes after the output of the files before it.
class Output {
 public:
  std::string& Buffer() { return Pending; }
  void FlushWhenFull() {
    if (Pending.size() >= kFlushThreshold) Flush();
  }
  void Flush() {
    if (!Pending.empty()) std::fwrite(Pending.data(), 1, Pending.size(), stdout);
    Pending.clear();
    std::fflush(stdout);
  }
  bool Failed() const { return std::ferror(stdout) != 0; }
  bool IsTerminal() const { return isatty(STDOUT_FILENO) == 1; }

 private:
  std::string Pending;
};

void WriteError(Output& output, std::string_view text) {
  output.Flush();
  std::fwrite(text.data(), 1, text.size(), stderr);
}

// "orvalis-tags: PATH: text", the path escaped like any text shown on a terminal.
void Report(Output& output, std::string_view path, std::string_view text) {
  std::string line(kProgram);
  line += ": ";
  line += cli::EscapeControls(path);
  line += ": ";
  line += text;
  line += '\n';
  WriteError(output, line);
}

// "CAUSE (the window's message)".
std::string StatusMessage(const std::string& path, tagread::ReadStatus status) {
  return cli::ReadFailureCause(path, status) + " (" + tagread::LoadErrorText(status) + ")";
}

struct FileTags {
  tagread::ReadStatus Status;
  charsetguess::ResolvedCodePage CodePage;  // what the texts stored byte for byte are shown in
};

// The status of ReadTags, reported on stderr when not 0, with the code page that shows the
// records' byte-for-byte texts. A file fault or exhausted memory is reported too and gives
// no status.
std::optional<FileTags> ReadFileTags(const std::string& path, tagread::CodePageChoice choice,
                                     tagread::RecordList& records, Output& output) {
  try {
    tagread::TagReader reader;
    FileTags tags{};
    // ISO-8859-1 is how the reader decodes them anyway: nothing to keep or decode again.
    if (choice == tagread::CodePageChoice()) {
      tags.Status = reader.ReadTags(path, records);
    } else {
      tagread::ByteTextList texts;
      tags.Status = reader.ReadTags(path, records, texts);
      tags.CodePage = charsetguess::ApplyCodePage(choice, texts, records);
    }
    if (tags.Status != tagread::kReadOk) Report(output, path, StatusMessage(path, tags.Status));
    return tags;
  } catch (const std::system_error& error) {
    Report(output, path, error.what());
  } catch (const std::bad_alloc&) {
    Report(output, path, "out of memory");
  }
  return std::nullopt;
}

int ListFiles(const cli::Arguments& arguments, Output& output) {
  int exitCode = kExitOk;
  const std::size_t lineWidth =
      arguments.Wide ? cli::kWholeLines : cli::TerminalColumns(STDOUT_FILENO).value_or(cli::kWholeLines);
  bool firstTable = true;
  for (const std::string& path : arguments.Files) {
    tagread::RecordList records;
    const std::optional<FileTags> tags = ReadFileTags(path, arguments.CodePage, records, output);
    if (!tags || tags->Status != tagread::kReadOk) exitCode = kExitFailed;
    // A read that a fault ended lists nothing, as the window shows nothing then.
    if (!tags) continue;
    // Named only when it is not the default, as a listing without a choice shows none.
    const std::string codePage = tags->CodePage.Page.IsLatin1() ? "" : charsetguess::CodePageLabel(tags->CodePage);
    if (arguments.Mode == cli::Command::Json) {
      cli::AppendJsonLine(path, tags->Status, records, arguments.WithData, output.Buffer(), codePage);
    } else {
      if (!firstTable) output.Buffer() += '\n';
      cli::AppendTagTable(path, records, output.Buffer(), lineWidth, codePage);
      firstTable = false;
    }
    output.FlushWhenFull();
    if (output.Failed()) break;
  }
  output.Flush();
  if (output.Failed()) {
    WriteError(output, std::string(kProgram) + ": the output could not be written\n");
    return kExitFailed;
  }
  return exitCode;
}

// The layout of each file, as a tree or as JSON. Without the declared list the frames
// have no names; a file that cannot be mapped is reported with the reason.
int InspectFiles(const cli::Arguments& arguments, Output& output) {
  const std::optional<taglayout::DeclaredNameLookup> names =
      taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  const taglayout::DeclaredNameLookup noNames;
  const std::size_t lineWidth =
      arguments.Wide ? cli::kWholeLines : cli::TerminalColumns(STDOUT_FILENO).value_or(cli::kWholeLines);
  int exitCode = kExitOk;
  bool firstTree = true;
  for (const std::string& path : arguments.Files) {
    try {
      const std::optional<taglayout::FileLayout> layout = taglayout::LayOutFile(path, names ? *names : noNames);
      if (!layout) {
        Report(output, path, cli::ReadFailureCause(path, tagread::kCannotOpen));
        exitCode = kExitFailed;
        continue;
      }
      if (arguments.Mode == cli::Command::InspectJson) {
        cli::AppendInspectJson(path, layout->Layout, output.Buffer());
      } else {
        if (!firstTree) output.Buffer() += '\n';
        cli::AppendInspectText(path, layout->Layout, output.Buffer(), lineWidth);
        firstTree = false;
      }
    } catch (const std::system_error& error) {
      Report(output, path, error.what());
      exitCode = kExitFailed;
    } catch (const std::bad_alloc&) {
      Report(output, path, "out of memory");
      exitCode = kExitFailed;
    }
    output.FlushWhenFull();
    if (output.Failed()) break;
  }
  output.Flush();
  if (output.Failed()) {
    WriteError(output, std::string(kProgram) + ": the output could not be written\n");
    return kExitFailed;
  }
  return exitCode;
}

constexpr std::string_view kStandardOutput = "-";

// Why the file has no record that --export names.
std::string MissingRecord(const tagread::RecordList& records, const cli::RecordChoice& choice) {
  if (const auto* frame = std::get_if<cli::FrameOccurrence>(&choice)) {
    const std::size_t count = cli::CountFrames(records, frame->FrameID);
    if (count == 0) return "no " + frame->FrameID + " frame to export";
    return "no frame " + frame->FrameID + ":" + std::to_string(frame->Ordinal) + " to export: the file has " +
           std::to_string(count) + " " + frame->FrameID + (count == 1 ? " frame" : " frames");
  }
  const std::string index = std::to_string(std::get<std::size_t>(choice));
  if (records.empty()) return "no record " + index + " to export: the file has no records";
  return "no record " + index + " to export: the file has " + std::to_string(records.size()) + " records (0 to " +
         std::to_string(records.size() - 1) + ")";
}

int WriteToStandardOutput(std::span<const std::uint8_t> bytes, Output& output) {
  output.Buffer().assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  output.Flush();
  if (!output.Failed()) return kExitOk;
  WriteError(output, std::string(kProgram) + ": the output could not be written\n");
  return kExitFailed;
}

int ExportRecord(const cli::Arguments& arguments, Output& output) {
  const bool toStandardOutput = arguments.OutputPath == kStandardOutput;
  // Raw bytes of a tag could drive a terminal, as escaped text never can.
  if (toStandardOutput && output.IsTerminal()) {
    WriteError(output, std::string(kProgram) +
                           ": not writing a frame's bytes to a terminal; redirect stdout or name a file\n");
    return kExitFailed;
  }
  const std::string& path = arguments.Files.front();
  tagread::RecordList records;
  // The stored bytes are written, so no code page takes part.
  const std::optional<FileTags> tags = ReadFileTags(path, tagread::CodePageChoice(), records, output);
  if (!tags) return kExitFailed;
  // A non-zero status leaves no frame records behind, so only the refusals below follow it.
  const std::optional<std::size_t> index = cli::FindRecord(records, arguments.Export);
  if (!index) {
    Report(output, path, MissingRecord(records, arguments.Export));
    return kExitFailed;
  }
  const tagread::TagRecord& record = records[*index];
  if (!tagread::CanOutput(record)) {
    Report(output, path,
           "record " + std::to_string(*index) + " (" + cli::EscapeControls(record.TagName) +
               ") is an ID3v1 field, which cannot be exported");
    return kExitFailed;
  }
  const int readExit = tags->Status == tagread::kReadOk ? kExitOk : kExitFailed;
  if (toStandardOutput) {
    const int writeExit = WriteToStandardOutput(tagread::OutputBytes(record, ""), output);
    return writeExit != kExitOk ? writeExit : readExit;
  }
  const auto bytes = tagread::OutputBytes(record, tagread::FileExtension(arguments.OutputPath));
  const tagread::WriteOutcome outcome = tagread::WriteFileAtomically(arguments.OutputPath, bytes);
  switch (outcome.Result) {
    case tagread::WriteResult::Written:
      return readExit;
    case tagread::WriteResult::CannotOpen:
      WriteError(output, "Error: File couldn't open!\n");
      return kExitFailed;
    case tagread::WriteResult::WriteFailed:
      Report(output, arguments.OutputPath, std::string("not written: ") + std::strerror(outcome.Error));
      return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = cli::ParseArguments(args);
  Output output;
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    std::string text;
    if (!error->Message.empty()) text = std::string(kProgram) + ": " + cli::EscapeControls(error->Message) + "\n";
    text += cli::UsageText();
    WriteError(output, text);
    return kExitUsage;
  }
  const cli::Arguments& arguments = std::get<cli::Arguments>(parsed);
  switch (arguments.Mode) {
    case cli::Command::Help:
      output.Buffer() = cli::HelpText();
      break;
    case cli::Command::Version:
      output.Buffer() = std::string(kProgram) + " " + std::string(kVersion) + "\n" + std::string(kLicence) + "\n";
      break;
    case cli::Command::CodePages:
      for (const std::string_view name : tagread::kCodePageNames) output.Buffer().append(name).append("\n");
      break;
    case cli::Command::Export:
      return ExportRecord(arguments, output);
    case cli::Command::List:
    case cli::Command::Json:
      return ListFiles(arguments, output);
    case cli::Command::Inspect:
    case cli::Command::InspectJson:
      return InspectFiles(arguments, output);
  }
  output.Flush();
  return output.Failed() ? kExitFailed : kExitOk;
}
