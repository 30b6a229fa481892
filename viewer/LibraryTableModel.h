// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileSummary.h"

namespace viewer {

// The library's files as a table: every summary is kept once, and the rows shown are a list
// of their numbers, filtered and sorted here rather than by a proxy, so that sorting 100,000
// rows compares the summaries' own bytes and never makes a QString.
class LibraryTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum class Column { Path, Tags, Title, Artist, Album, Picture, Size, Faults, Warnings, Count };

  explicit LibraryTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  // Adds files at the end of the rows shown, those the filter lets through; the order of a
  // sort is taken up again once the additions end (see EndAdding).
  void Add(std::vector<libraryscan::FileSummary> files);
  // The rows sorted again as last asked, after a run of Add.
  void EndAdding();
  // Every file gone.
  void Clear();

  // Shows only the files whose path, tags, title, artist or album holds text (any case
  // for ASCII letters) and, when kind is not empty, that have a finding of that kind.
  void SetFilter(const std::string& text, const std::string& kind);

  // The summary a row shows; row must be one shown.
  const libraryscan::FileSummary& FileAt(int row) const { return Files[Shown[static_cast<std::size_t>(row)]]; }
  // Every file added, shown or not.
  const std::vector<libraryscan::FileSummary>& AllFiles() const { return Files; }

 private:
  bool Passes(const libraryscan::FileSummary& file) const;
  void SortShown();

  std::vector<libraryscan::FileSummary> Files;
  std::vector<std::uint32_t> Shown;  // numbers into Files, in the rows' order
  std::string FilterText;            // ASCII letters in lower case
  std::string FilterKind;
  mutable std::string TagsScratch;  // a file's tags as text, made again for each file filtered
  int SortColumn = -1;
  Qt::SortOrder SortOrder = Qt::AscendingOrder;
};

}  // namespace viewer
