#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "ExportFile.h"
#include "FrameExport.h"
#include "JsonLines.h"
#include "ReadStatus.h"
#include "TagReader.h"
#include "TagTable.h"
#include "TerminalText.h"

namespace {

constexpr std::string_view kVersion = ORVALIS_VERSION;
constexpr std::string_view kProgram = "orvalis-tags";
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

// The status of ReadTags, reported on stderr when not 0. A file fault or exhausted memory
// is reported too and gives no status.
std::optional<tagread::ReadStatus> ReadFileTags(const std::string& path, tagread::RecordList& records,
                                                Output& output) {
  try {
    tagread::TagReader reader;
    const tagread::ReadStatus status = reader.ReadTags(path, records);
    if (status != tagread::kReadOk) Report(output, path, tagread::LoadErrorText(status));
    return status;
  } catch (const std::system_error& error) {
    Report(output, path, error.what());
  } catch (const std::bad_alloc&) {
    Report(output, path, "out of memory");
  }
  return std::nullopt;
}

int ListFiles(const cli::Arguments& arguments, Output& output) {
  int exitCode = kExitOk;
  bool firstTable = true;
  for (const std::string& path : arguments.Files) {
    tagread::RecordList records;
    const std::optional<tagread::ReadStatus> status = ReadFileTags(path, records, output);
    if (!status || *status != tagread::kReadOk) exitCode = kExitFailed;
    // A read that a fault ended lists nothing, as the window shows nothing then.
    if (!status) continue;
    if (arguments.Mode == cli::Command::Json) {
      cli::AppendJsonLine(path, *status, records, arguments.WithData, output.Buffer());
    } else {
      if (!firstTable) output.Buffer() += '\n';
      cli::AppendTagTable(path, records, output.Buffer());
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

int ExportRecord(const cli::Arguments& arguments, Output& output) {
  const std::string& path = arguments.Files.front();
  tagread::RecordList records;
  const std::optional<tagread::ReadStatus> status = ReadFileTags(path, records, output);
  if (!status) return kExitFailed;
  // A non-zero status leaves no frame records behind, so only the refusals below follow it.
  const std::string index = std::to_string(arguments.ExportIndex);
  if (arguments.ExportIndex >= records.size()) {
    const std::string count = std::to_string(records.size());
    Report(output, path,
           records.empty() ? "no record " + index + " to export: the file has no records"
                           : "no record " + index + " to export: the file has " + count + " records (0 to " +
                                 std::to_string(records.size() - 1) + ")");
    return kExitFailed;
  }
  const tagread::TagRecord& record = records[arguments.ExportIndex];
  if (!tagread::CanOutput(record)) {
    Report(output, path,
           "record " + index + " (" + cli::EscapeControls(record.TagName) +
               ") is an ID3v1 field, which cannot be exported");
    return kExitFailed;
  }
  const auto bytes = tagread::OutputBytes(record, tagread::FileExtension(arguments.OutputPath));
  const cli::ExportOutcome outcome = cli::WriteFileAtomically(arguments.OutputPath, bytes);
  switch (outcome.Result) {
    case cli::ExportResult::Written:
      return *status == tagread::kReadOk ? kExitOk : kExitFailed;
    case cli::ExportResult::CannotOpen:
      WriteError(output, "Error: File couldn't open!\n");
      return kExitFailed;
    case cli::ExportResult::WriteFailed:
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
      output.Buffer() = std::string(kProgram) + " " + std::string(kVersion) + "\n";
      break;
    case cli::Command::Export:
      return ExportRecord(arguments, output);
    case cli::Command::List:
    case cli::Command::Json:
      return ListFiles(arguments, output);
  }
  output.Flush();
  return output.Failed() ? kExitFailed : kExitOk;
}
