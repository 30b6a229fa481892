// SPDX-License-Identifier: MIT
#include "MainDialog.h"

namespace viewer {

InspectorWindow& MainDialog::TheInspector() {
  if (Inspector == nullptr) {
    Inspector = new InspectorWindow(this, Settings, Prompts, PlacesWindows);
    connect(Inspector, &InspectorWindow::CodePageChosen, this, &MainDialog::ChooseCodePage);
    // The drag source waits for the drop to finish, as on the main window.
    connect(Inspector, &InspectorWindow::FileDropped, this, &MainDialog::LoadSoon);
  }
  return *Inspector;
}

void MainDialog::OpenInspector(int row) {
  InspectorWindow& inspector = TheInspector();
  // A hidden inspector let its file go; it takes the current load again.
  if (!inspector.isVisible() && !PathText.empty()) inspector.ShowFile(PathText, Records, ShownPage.Page);
  // Comes before SelectRow: a page other than the one laid out makes this lay the file out again.
  inspector.ShowCodePage(TextChoice, ShownPage);
  inspector.show();
  inspector.raise();
  inspector.activateWindow();
  inspector.SelectRow(row);
}

void MainDialog::InspectorFollowsLoad() {
  if (Inspector == nullptr) return;
  if (Inspector->isVisible()) {
    Inspector->ShowFile(PathText, Records, ShownPage.Page);
    Inspector->ShowCodePage(TextChoice, ShownPage);
  } else {
    Inspector->Clear();
  }
}

}  // namespace viewer
