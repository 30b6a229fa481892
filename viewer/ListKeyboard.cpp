// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTreeView>

#include "MainDialog.h"

namespace viewer {

bool MainDialog::OnListKey(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Copy)) {
    CopySelectedRow();
    return true;
  }
  // The Menu key arrives as a context-menu event of its own; Shift+F10 only as a key.
  if (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier) {
    OnKeyboardMenu();
    return true;
  }
  return false;
}

void MainDialog::OnKeyboardMenu() {
  const int row = SelectedRow();
  if (row < 0) return;
  const QModelIndex index = TagList->model()->index(row, 0);
  TagList->scrollTo(index);
  // Below the row's first cell, so that the row stays in sight.
  const QRect cell = TagList->visualRect(index);
  OfferOutputMenu(row, TagList->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)));
}

void MainDialog::CopySelectedRow() const {
  const int row = SelectedRow();
  if (row < 0) return;
  const tagread::TagRecord& record = Records[static_cast<std::size_t>(row)];
  const QStringList texts = {QString::fromStdString(record.TagName), QString::fromStdString(record.TagID),
                             QString::fromStdString(record.Size), QString::fromStdString(record.Encoding),
                             QString::fromStdString(record.Attribute)};
  QGuiApplication::clipboard()->setText(texts.join(QLatin1Char('\t')));
}

}  // namespace viewer
