// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QProgressBar>
#include <QTableWidget>

#include "InspectorWindow.h"
#include "LayoutJob.h"
#include "PlayersView.h"

namespace viewer {

// The widgets of an inspector that tests read and work: the tests' one way in.
class InspectorWindowAccess {
 public:
  // Keeps a reference, not a copy, so an access object must not outlive its window. It costs
  // nothing to make, so tests can ask for a new one at each use.
  explicit InspectorWindowAccess(InspectorWindow& window) : Window(window) {}

  QTreeView* Tree() const { return Window.Tree; }
  HexView* Hex() const { return Window.Hex; }
  QPlainTextEdit* ValueText() const { return Window.ValueText; }
  QLabel* Preview() const { return Window.Preview; }
  QLabel* PictureCaption() const { return Window.PictureCaption; }
  QListWidget* FindingList() const { return Window.FindingList; }
  QPushButton* SaveButton() const { return Window.SaveButton; }
  QComboBox* CodePageBox() const { return Window.CodePageBox; }
  QLabel* CodePageShown() const { return Window.CodePageShown; }
  QLabel* ChangeNotice() const { return Window.ChangeNotice; }
  QPushButton* LayOutAgainButton() const { return Window.LayOutAgainButton; }
  QProgressBar* LayoutProgress() const { return Window.LayoutProgress; }
  // Returned as a shared pointer by value: a test that holds it keeps the job alive even after the
  // window has let it go.
  std::shared_ptr<LayoutJob> Job() const { return Window.Job; }
  QCheckBox* HexOffsetsBox() const { return Window.HexOffsetsBox; }
  // Looked up by type among the children of Players, so the result is clear only while that view
  // holds a single QTableWidget.
  QTableWidget* PlayersTable() const { return Window.Players->findChild<QTableWidget*>(); }

 private:
  InspectorWindow& Window;
};

}  // namespace viewer
