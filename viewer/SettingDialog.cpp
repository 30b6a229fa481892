// SPDX-License-Identifier: MIT
#include "SettingDialog.h"

#include "DialogUnits.h"
#include "WindowGeometry.h"
#include "WindowPlacement.h"
#include "ui_SettingWindow.h"

namespace viewer {

SettingDialog::SettingDialog(QWidget* owner, SettingsFile& settings, bool placesWindows)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      Template(std::make_unique<Ui::SettingWindowTemplate>()),
      Settings(settings),
      PlacesWindows(placesWindows) {
  Template->setupUi(this);
  ConvertTemplateToPixels(*this);
  // Shown here and hidden by the owner at once, yet never to appear: nothing is mapped, and
  // no window manager frame makes the saved rectangle depend on timing.
  setAttribute(Qt::WA_DontShowOnScreen);
  setMinimumSize(kMinimumClientSize);

  const std::optional<WindowRect> stored = PlacesWindows ? Settings.StoredRect(kSettingWindowSection) : std::nullopt;
  if (stored) {
    // Never on screen, so never framed: the client is the whole rectangle.
    PlaceBeforeShow(*this, FitToScreens(ToQRect(*stored), minimumSize(), AvailableAreas()));
  } else {
    // An explicit place, since Qt would centre a child dialog over its owner.
    setGeometry(QRect(owner->geometry().topLeft(), size()));
  }
  show();
}

SettingDialog::~SettingDialog() = default;

void SettingDialog::SaveRect() {
  if (PlacesWindows) Settings.SaveRect(kSettingWindowSection, OuterRect(*this));
}

}  // namespace viewer
