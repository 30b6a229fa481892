// SPDX-License-Identifier: MIT
#pragma once

#include "MainDialog.h"

namespace viewer {

// What the tests read of a main window, and the one thing they change: how it opens files.
class MainDialogAccess {
 public:
  explicit MainDialogAccess(MainDialog& dialog) : Dialog(dialog) {}

  const tagread::RecordList& Records() const { return Dialog.Records; }
  const std::string& PathText() const { return Dialog.PathText; }
  QPushButton* OpenButton() const { return Dialog.OpenButton; }
  QTreeView* TagList() const { return Dialog.TagList; }
  QLineEdit* PathEdit() const { return Dialog.PathEdit; }
  SettingDialog* SettingWindow() const { return Dialog.HiddenSettingWindow; }
  // nullptr until the inspector is first opened.
  InspectorWindow* Inspector() const { return Dialog.Inspector; }
  CodePageBar* PageBar() const { return Dialog.PageBar; }

  // Puts read faults into the loads that follow.
  void SetOpener(tagread::InputFileOpener opener) const { Dialog.Opener = std::move(opener); }

 private:
  MainDialog& Dialog;
};

}  // namespace viewer
