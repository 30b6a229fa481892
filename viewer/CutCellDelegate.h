// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace viewer {

// Draws the list's cells as usual; a cell whose text does not fit shows the whole text as its
// tooltip, and a cell that shows all of it has none.
class CutCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Whether the cell's text is cut where the view draws it.
  bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace viewer
