// SPDX-License-Identifier: MIT
#include "LibraryWindow.h"
#include "MainDialog.h"
#include "PathFolder.h"

namespace viewer {

// Opens the library window, made on first use and kept for later calls, and leads from a finding
// picked there to its node in the inspector.
void MainDialog::OpenLibrary(const std::string& folder) {
  if (LibraryView == nullptr) {
    LibraryView = new LibraryWindow(this, Settings, Prompts, PlacesWindows);
    // As a drop: the load comes once control is back in the event loop.
    connect(LibraryView, &LibraryWindow::FileChosen, this, &MainDialog::LoadSoon);
    connect(LibraryView, &LibraryWindow::FindingChosen, this, &MainDialog::ShowFinding);
  }
  LibraryView->ShowCodePage(TextChoice);
  LibraryView->ShowFolder(folder);
  LibraryView->show();
  LibraryView->raise();
  LibraryView->activateWindow();
}

void MainDialog::OnOpenLibrary() {
  if (const std::optional<std::string> folder = Prompts.AskFolder(this, FolderOf(PathText))) OpenLibrary(*folder);
}

void MainDialog::ShowFinding(const std::string& path, const std::vector<std::size_t>& nodePath) {
  // The order matters: nodePath names a node in this file's layout, so the file is loaded and the
  // inspector opened before the node is selected.
  LoadFile(path);
  OpenInspector(-1);
  Inspector->SelectNode(nodePath);
}

}  // namespace viewer
