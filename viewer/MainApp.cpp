#include <QApplication>
#include <QGuiApplication>

#include "ExePath.h"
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
  PreferX11WhereAvailable();
  viewer::SettingsFile settings;

  // Only the program's name reaches Qt: it reads no command line, Qt's own options included.
  int qtArgc = argc > 0 ? 1 : 0;
  QApplication application(qtArgc, argv);
  const std::string executable = tagread::ExecutablePath();
  QCoreApplication::setApplicationName(QString::fromStdString(viewer::ApplicationNameFor(executable)));
  QGuiApplication::setDesktopFileName(QStringLiteral("orvalis"));
  viewer::InstallTemplateFontSubstitutes();

  viewer::QtUserPrompts prompts;
  viewer::MainDialog dialog(settings, prompts, PlatformPlacesWindows());
  dialog.exec();
  return 0;
}
