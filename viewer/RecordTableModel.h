// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>

#include "TagRecord.h"

namespace viewer {

// Shows the main window's records: row i is record i, in the five list columns.
class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum class Column { TagName, TagID, Size, Encoding, Attribute, Count };

  RecordTableModel(const tagread::RecordList& records, QObject* parent = nullptr);

  // Every change of the records goes through here, so that views reset once per load
  // rather than once per row.
  template <typename Change>
  void Reset(Change change) {
    beginResetModel();
    change();
    endResetModel();
  }

  // The records' texts changed in place, their number and order kept, so views keep their
  // selection and scroll position.
  void TextsChanged();

  // Checked here rather than through rowCount and columnCount: a tree view asks for the
  // index of every row at each reset.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const tagread::RecordList* Records;
};

}  // namespace viewer
