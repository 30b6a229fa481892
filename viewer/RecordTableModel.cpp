// SPDX-License-Identifier: MIT
#include "RecordTableModel.h"

#include <algorithm>
#include <climits>

namespace viewer {
namespace {

// Presents a record list held elsewhere as a flat, read-only table. The model keeps only a
// pointer, so the list must outlive it. Views ask for the counts and for indexes, and data() turns
// a valid index into text. The headings stand in the order of Column, whose values index them.
constexpr const char* kHeadings[] = {"TagName", "TagID", "Size", "Encoding", "Attribute"};

}  // namespace

RecordTableModel::RecordTableModel(const tagread::RecordList& records, QObject* parent)
    : QAbstractTableModel(parent), Records(&records) {}

QModelIndex RecordTableModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || column >= static_cast<int>(Column::Count) ||
      static_cast<std::size_t>(row) >= Records->size())
    return {};
  return createIndex(row, column);
}

void RecordTableModel::TextsChanged() {
  // With no records there is no last row to name. With 3 records the signal spans (0, 0) to (2,
  // 4).
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, static_cast<int>(Column::Count) - 1));
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Capped because a larger count would not fit the int that Qt expects.
  return static_cast<int>(std::min<std::size_t>(Records->size(), INT_MAX));
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Column::Count);
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  // checkIndex refuses a row past the end or an index of another model, which keeps the unchecked
  // record access below in range.
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const tagread::TagRecord& record = (*Records)[static_cast<std::size_t>(index.row())];
  switch (static_cast<Column>(index.column())) {
    case Column::TagName:   return QString::fromStdString(record.TagName);
    case Column::TagID:     return QString::fromStdString(record.TagID);
    case Column::Size:      return QString::fromStdString(record.Size);
    case Column::Encoding:  return QString::fromStdString(record.Encoding);
    case Column::Attribute: return QString::fromStdString(record.Attribute);
    case Column::Count:     break;
  }
  return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(Column::Count)) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(kHeadings[section]);
  if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace viewer
