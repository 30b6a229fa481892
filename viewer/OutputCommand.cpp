// SPDX-License-Identifier: MIT
#include "FrameExport.h"
#include "MainDialog.h"
#include "PathFolder.h"
#include "ShowDebugMessage.h"
#include "WriteChosenFile.h"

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

  if (WriteChosenFile(Prompts, *chosen, bytes)) LastSaveFolder = FolderOf(*chosen);
}

}  // namespace viewer
