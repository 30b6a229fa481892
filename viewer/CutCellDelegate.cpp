// SPDX-License-Identifier: MIT
#include "CutCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include "TemplateFont.h"

namespace viewer {

void CutCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->font = FontForText(option->font, option->text);
  option->fontMetrics = QFontMetrics(option->font);
}

bool CutCellDelegate::IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  if (cell.text.contains(QChar::LineSeparator)) return true;  // a single-line row shows the first line only
  const QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
  // The style keeps a margin on either side of the text, as it does when it draws it.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
  const int textStart = textRect.left() + margin;
  const int textEnd = textStart + cell.fontMetrics.horizontalAdvance(cell.text);
  // What the user sees of the cell: a wide last column runs on past the view's right edge.
  const auto* view = qobject_cast<const QAbstractItemView*>(cell.widget);
  const QRect shown = view != nullptr ? textRect.intersected(view->viewport()->rect()) : textRect;
  if (shown.isEmpty()) return true;
  return textStart < shown.left() || textEnd > shown.right() + 1 - margin;
}

bool CutCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  if (!index.isValid() || !IsCut(option, index)) {
    QToolTip::hideText();
    event->ignore();
    return false;
  }
  // As escaped rich text: a tag's text never renders as markup, and a long one wraps.
  const QString text = Qt::convertFromPlainText(index.data(Qt::DisplayRole).toString(), Qt::WhiteSpaceNormal);
  QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
  return true;
}

}  // namespace viewer
