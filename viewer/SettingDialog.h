// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <memory>

#include "SettingsFile.h"

namespace Ui {
class SettingWindowTemplate;
}

namespace viewer {

// The settings window: made with the main window and hidden at once, for good. Only its
// rectangle is kept from run to run.
class SettingDialog : public QDialog {
  Q_OBJECT

 public:
  // Restores the rectangle of "SettingWindow", or takes the template's size at the owner's
  // client origin, and shows the window, which is never mapped on screen.
  SettingDialog(QWidget* owner, SettingsFile& settings, bool placesWindows);
  ~SettingDialog() override;

  // Writes the rectangle to "SettingWindow".
  void SaveRect();

 private:
  std::unique_ptr<Ui::SettingWindowTemplate> Template;
  SettingsFile& Settings;
  bool PlacesWindows;
};

}  // namespace viewer
