#include <cstring>

#include "AtomicWrite.h"
#include "FrameExport.h"
#include "MainDialog.h"
#include "PathFolder.h"
#include "ShowDebugMessage.h"

namespace viewer {

void MainDialog::OnOutput() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The copy of a large body may find no memory; the window reports it and goes on.
  try {
    OutputRecord(Records[static_cast<std::size_t>(row)]);
  } catch (const std::bad_alloc&) {
    ShowDebugMessage(Prompts, "Error: Not enough memory to write the frame!");
  }
}

void MainDialog::OutputRecord(tagread::TagRecord record) {
  if (!tagread::CanOutput(record)) return;

  // The dialog starts where the last export went, else beside the loaded file.
  const std::string startFolder = LastSaveFolder.empty() ? FolderOf(PathText) : LastSaveFolder;
  const std::optional<std::string> chosen = Prompts.AskSavePath(this, tagread::OutputFileChoice(record), startFolder);
  if (!chosen) return;
  const auto bytes = tagread::OutputBytes(record, tagread::FileExtension(*chosen));

  const tagread::WriteOutcome outcome = tagread::WriteFileAtomically(*chosen, bytes);
  switch (outcome.Result) {
    case tagread::WriteResult::Written:
      LastSaveFolder = FolderOf(*chosen);
      break;
    case tagread::WriteResult::CannotOpen:
      ShowDebugMessage(Prompts, "Error: File couldn't open!");
      break;
    case tagread::WriteResult::WriteFailed:
      // The target was left as it was: no half-written file is put in its place.
      ShowDebugMessage(Prompts, "Error: File couldn't write!\n%s: %s", chosen->c_str(), std::strerror(outcome.Error));
      break;
  }
}

}  // namespace viewer
