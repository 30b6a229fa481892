// SPDX-License-Identifier: MIT
#pragma once

#include "UserPrompts.h"

namespace viewer {

// The prompts as Qt's own dialogs, message boxes and menu.
class QtUserPrompts : public UserPrompts {
 public:
  std::optional<std::string> AskOpenPath(QWidget* owner, const std::string& startFolder) override;
  std::optional<std::string> AskFolder(QWidget* owner, const std::string& startFolder) override;
  std::optional<std::string> AskSavePath(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                         const std::string& startFolder) override;
  std::optional<std::string> AskSavePathNamed(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                              const std::string& startFolder, const std::string& suggestedName) override;
  void ShowMessage(QWidget* owner, const QString& text) override;
  void ShowDebugBox(const QString& text) override;
  bool ChooseOutputFromMenu(QWidget* owner, const QPoint& screenPoint) override;
};

// The text of the Output item of the tag list's popup menu, res/PopupMenu.json (menu 130,
// the number DESIGN.md gives it).
QString OutputMenuText();

// A filter entry in Qt's syntax whose visible label is exactly the given one. "*.*" becomes
// "*": on Linux every file is meant, names without a dot included.
QString QtNameFilter(const tagread::FileFilter& filter);

}  // namespace viewer
