// SPDX-License-Identifier: MIT
#pragma once

#include <QtTest>
#include <memory>
#include <string>

#include "FakePrompts.h"
#include "MainDialog.h"
#include "MainDialogAccess.h"
#include "SettingsFile.h"
#include "TempFile.h"

namespace viewertest {

// A main window for each test of a window suite: a fresh folder holding its settings file,
// and prompts that the test answers. The suite calls Start() from init() and Stop() from
// cleanup(), so that no test sees what the one before left.
class MainWindowFixture {
 protected:
  void Start() {
    Folder = std::make_unique<testsupport::TempFolder>();
    Settings = std::make_unique<viewer::SettingsFile>(IniPath());
    Prompts = std::make_unique<FakePrompts>();
  }

  void Stop() {
    Dialog.reset();
    Prompts.reset();
    Settings.reset();
    Folder.reset();
  }

  std::string IniPath() const { return Folder->Join("orvalis.ini"); }
  viewer::MainDialogAccess Window() const { return viewer::MainDialogAccess(*Dialog); }

  viewer::MainDialog& Make(bool placesWindows = true) {
    Dialog = std::make_unique<viewer::MainDialog>(*Settings, *Prompts, placesWindows);
    return *Dialog;
  }
  viewer::MainDialog& MakeShown(bool placesWindows = true) {
    Make(placesWindows).show();
    if (!QTest::qWaitForWindowExposed(Dialog.get())) qFatal("main window not exposed");
    return *Dialog;
  }

  std::unique_ptr<testsupport::TempFolder> Folder;
  std::unique_ptr<viewer::SettingsFile> Settings;
  std::unique_ptr<FakePrompts> Prompts;
  std::unique_ptr<viewer::MainDialog> Dialog;
};

}  // namespace viewertest
