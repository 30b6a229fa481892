// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTreeView>

#include "MainDialog.h"

namespace viewer {
namespace {

// A field as orvalis-tags shows it: C0 controls and DEL as \xNN, C1 controls as \u00NN.
// Pasted raw, a TAB would split the row into more fields and an LF into more lines.
QString EscapedControls(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 0x20 || code == 0x7F) {
      escaped += QStringLiteral("\\x%1").arg(static_cast<unsigned>(code), 2, 16, QLatin1Char('0'));
    } else if (code >= 0x80 && code < 0xA0) {
      escaped += QStringLiteral("\\u00%1").arg(static_cast<unsigned>(code), 2, 16, QLatin1Char('0'));
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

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
  QStringList texts;
  for (const std::string* field : {&record.TagName, &record.TagID, &record.Size, &record.Encoding, &record.Attribute})
    texts << EscapedControls(QString::fromStdString(*field));
  QGuiApplication::clipboard()->setText(texts.join(QLatin1Char('\t')));
}

}  // namespace viewer
