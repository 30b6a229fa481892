// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace viewer {

// Draws the cells as usual, a text of Cyrillic or Greek in a font made for them (FontForText);
// a cell whose text is not all in sight shows the whole text as its tooltip, and a cell that
// shows all of it has none.
class CutCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Whether the cell's text is cut where the view draws it: by the column, or by the edge of
  // the view's viewport.
  bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace viewer
