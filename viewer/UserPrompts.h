// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QString>
#include <optional>
#include <string>

#include "FrameExport.h"

class QWidget;

namespace viewer {

// Everything the windows ask of the user, so that tests can answer in place of a person.
// Paths are file-system bytes. Every prompt is modal to the whole application, the
// ownerless box included.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // The open dialog for MP3 files, showing startFolder first (the current folder when it is
  // empty); nothing when cancelled.
  virtual std::optional<std::string> AskOpenPath(QWidget* owner, const std::string& startFolder) = 0;

  // The folder dialog, showing startFolder first; nothing when cancelled.
  virtual std::optional<std::string> AskFolder(QWidget* owner, const std::string& startFolder) = 0;

  // The save dialog with the choice's default extension and filters, showing startFolder
  // first; it asks before an existing file is replaced. Nothing when cancelled.
  virtual std::optional<std::string> AskSavePath(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                                 const std::string& startFolder) = 0;

  // As AskSavePath, the name field holding suggestedName at first.
  virtual std::optional<std::string> AskSavePathNamed(QWidget* owner, const tagread::SaveDialogChoice& choice,
                                                      const std::string& startFolder, const std::string& suggestedName) {
    static_cast<void>(suggestedName);
    return AskSavePath(owner, choice, startFolder);
  }

  // A box owned by the window, titled with the application name, OK only, no icon.
  virtual void ShowMessage(QWidget* owner, const QString& text) = 0;

  // An ownerless information box titled "デバッグ情報".
  virtual void ShowDebugBox(const QString& text) = 0;

  // The list's popup menu with its top-left corner at a screen point; true when its one
  // item, the Output command, was chosen.
  virtual bool ChooseOutputFromMenu(QWidget* owner, const QPoint& screenPoint) = 0;
};

}  // namespace viewer
