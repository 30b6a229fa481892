// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "CodePageGuess.h"

class QLabel;
class QPushButton;

namespace viewer {

// The line below the main window's list that says which code page shows the texts a file
// stores byte for byte, whenever it is not ISO-8859-1, and whether a guess chose it: a page
// kept in the settings file applies to every later file, so the list never shows one
// silently. Its button goes back to ISO-8859-1 in one action.
class CodePageBar : public QWidget {
  Q_OBJECT

 public:
  explicit CodePageBar(QWidget* parent);

  // Shown for any page but ISO-8859-1, hidden for it.
  void ShowPage(charsetguess::ResolvedCodePage shown);

  QLabel* PageText = nullptr;
  QPushButton* Latin1Button = nullptr;

 signals:
  void Latin1Chosen();
};

}  // namespace viewer
