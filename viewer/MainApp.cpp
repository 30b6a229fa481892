// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ExePath.h"
#include "FolderWalk.h"
#include "MainDialog.h"
#include "QtUserPrompts.h"
#include "SettingsFile.h"
#include "SettingsPath.h"
#include "TemplateFont.h"

namespace {

// On Wayland a program cannot place its own windows; where an X server is at hand (XWayland
// included) the X11 platform is taken, so rectangles are restored exactly. A DISPLAY whose
// server is gone falls back to Wayland rather than ending the program. A platform the user
// chose is kept.
void PreferX11WhereAvailable() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

bool PlatformPlacesWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

int main(int argc, char** argv) {
  int qtArgc = argc > 0 ? 1 : 0;
  const std::vector<std::string> arguments(argv + qtArgc, argv + argc);
  // Answered before any window or display is needed.
  switch (viewer::RequestOf(arguments)) {
    case viewer::StartRequest::Help: std::fputs(std::string(viewer::UsageText()).c_str(), stdout); return 0;
    case viewer::StartRequest::Version: std::fputs(viewer::VersionText().c_str(), stdout); return 0;
    case viewer::StartRequest::Window: break;
  }
  PreferX11WhereAvailable();
  viewer::SettingsFile settings;

  // Only the program's name reaches Qt: Qt's own options are not obeyed.
  QApplication application(qtArgc, argv);
  const std::string executable = tagread::ExecutablePath();
  QCoreApplication::setApplicationName(QString::fromStdString(viewer::ApplicationNameFor(executable)));
  QGuiApplication::setDesktopFileName(QStringLiteral("orvalis"));
  viewer::InstallTemplateFontSubstitutes();

  viewer::QtUserPrompts prompts;
  viewer::MainDialog dialog(settings, prompts, PlatformPlacesWindows());
  // "Open With" and `orvalis FILE`: loaded as a drop is, once the window runs; `orvalis
  // FOLDER` opens the library window on it instead.
  if (const std::optional<std::string> file = viewer::FileToOpen(arguments)) {
    if (libraryscan::IsFolder(*file))
      QMetaObject::invokeMethod(&dialog, [&dialog, folder = *file] { dialog.OpenLibrary(folder); }, Qt::QueuedConnection);
    else
      dialog.LoadSoon(*file);
  }
  dialog.exec();
  return 0;
}
