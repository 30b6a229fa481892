// SPDX-License-Identifier: MIT
#include "LibraryTableModel.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace viewer {
namespace {

using libraryscan::FileSummary;
using Column = LibraryTableModel::Column;

// Turns file summaries into table cells, and filters and sorts them by rearranging file numbers
// while the summaries stay where they are. Add appends to Files and puts the numbers of those that
// pass the filter into Shown, and data goes from a row through Shown to its summary. Rows added
// after a sort stay at the end until EndAdding sorts again. SetFilter builds Shown anew from
// Files, so files filtered out earlier can come back.
constexpr const char* kHeaders[] = {"Path", "Tags", "Title", "Artist", "Album", "Picture", "Size", "Faults", "Warnings"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text holds needle, needle in lower case already.
bool HoldsFolded(std::string_view text, std::string_view needle) {
  // std::search finds an empty needle at begin(), which is also end() when text is empty, so
  // without this line an empty text would count as not holding it.
  if (needle.empty()) return true;
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return LowerAscii(a) == b; }) != text.end();
}

QString PictureText(const FileSummary& file) {
  if (file.Picture == libraryscan::PictureFormat::None) return {};
  QString text = QString::fromUtf8(libraryscan::PictureFormatName(file.Picture));
  // A width of 0 leaves the dimensions out; otherwise a 600 by 400 picture of 52000 bytes reads as
  // its format name followed by " 600x400, 52000 bytes".
  if (file.PictureWidth != 0) text += QStringLiteral(" %1x%2").arg(file.PictureWidth).arg(file.PictureHeight);
  return text + QStringLiteral(", %1 bytes").arg(file.PictureBytes);
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

LibraryTableModel::LibraryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int LibraryTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no rows below them.
  return parent.isValid() ? 0 : static_cast<int>(Shown.size());
}

int LibraryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Column::Count);
}

QVariant LibraryTableModel::data(const QModelIndex& index, int role) const {
  // FileAt indexes Shown without a check, so a row past the end has to be turned away here.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FileSummary& file = FileAt(index.row());
  const auto column = static_cast<Column>(index.column());
  if (role == Qt::TextAlignmentRole && (column == Column::Size || column == Column::Faults || column == Column::Warnings))
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (column) {
    case Column::Path: return Text(file.Path);
    case Column::Tags: return Text(file.TagsText());
    case Column::Title: return Text(file.TextOf(FileSummary::Text::Title));
    case Column::Artist: return Text(file.TextOf(FileSummary::Text::Artist));
    case Column::Album: return Text(file.TextOf(FileSummary::Text::Album));
    case Column::Picture: return PictureText(file);
    case Column::Size: return QVariant::fromValue(file.Size);
    case Column::Faults: return file.Faults;
    case Column::Warnings: return file.Warnings;
    case Column::Count: break;
  }
  return {};
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(Column::Count))
    return {};
  // The section indexes kHeaders directly, so the names there must stay in the order of Column.
  return QString::fromLatin1(kHeaders[section]);
}

void LibraryTableModel::sort(int column, Qt::SortOrder order) {
  SortColumn = column;
  SortOrder = order;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> files;
  // The file numbers are noted before SortShown overwrites Shown, since afterwards the old rows no
  // longer lead to the same files.
  for (const QModelIndex& index : before) files.push_back(Shown[static_cast<std::size_t>(index.row())]);
  SortShown();
  // The selection follows its files: each file's new row, found through one inverse table.
  std::vector<int> rowOf(Files.size(), -1);
  // With three files and Shown {2, 0}, rowOf becomes {1, -1, 0}. Sorting only permutes Shown, so a
  // file that had a row still has one and the -1 is not looked up below.
  for (std::size_t row = 0; row < Shown.size(); ++row) rowOf[Shown[row]] = static_cast<int>(row);
  QModelIndexList after;
  for (std::size_t i = 0; i < files.size(); ++i) after.push_back(index(rowOf[files[i]], before[static_cast<qsizetype>(i)].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LibraryTableModel::SortShown() {
  // With no sort asked for (-1), Shown keeps the order it was built in.
  if (SortColumn < 0 || SortColumn >= static_cast<int>(Column::Count)) return;
  const auto column = static_cast<Column>(SortColumn);
  // Every key is the summary's own bytes or numbers; ties keep the walk's order.
  const auto key = [&](std::uint32_t n) {
    const FileSummary& f = Files[n];
    switch (column) {
      case Column::Title: return std::make_tuple(f.TextOf(FileSummary::Text::Title), std::uint64_t{0});
      case Column::Artist: return std::make_tuple(f.TextOf(FileSummary::Text::Artist), std::uint64_t{0});
      case Column::Album: return std::make_tuple(f.TextOf(FileSummary::Text::Album), std::uint64_t{0});
      case Column::Picture:
        // Pictures sort by format name first and by size in bytes within a format. Each case gives
        // a pair of text and number, as the lambda needs a single return type.
        return std::make_tuple(libraryscan::PictureFormatName(f.Picture), std::uint64_t{f.PictureBytes});
      case Column::Size: return std::make_tuple(std::string_view(), f.Size);
      case Column::Faults: return std::make_tuple(std::string_view(), std::uint64_t{f.Faults});
      case Column::Warnings: return std::make_tuple(std::string_view(), std::uint64_t{f.Warnings});
      case Column::Tags:
        // Only the first tag counts. Kind 1 with version 3.0 gives 1 + 65536 + 768 + 0 = 66305;
        // the added 1 keeps a file without tags, at 0, below even kind 0 with version 0.0.
        return std::make_tuple(std::string_view(),
                               f.Tags.empty() ? 0 : 1 + (static_cast<std::uint64_t>(f.Tags[0].Kind) << 16) +
                                                        (std::uint64_t{f.Tags[0].Major} << 8) + f.Tags[0].Minor);
      case Column::Path:
      case Column::Count: break;
    }
    return std::make_tuple(std::string_view(f.Path), std::uint64_t{0});
  };
  // Each key is taken once, beside its file's number, so the comparisons touch only them.
  using Keyed = std::pair<decltype(key(0)), std::uint32_t>;
  std::vector<Keyed> keyed;
  keyed.reserve(Shown.size());
  for (const std::uint32_t n : Shown) keyed.emplace_back(key(n), n);
  const bool ascending = SortOrder == Qt::AscendingOrder;
  // Descending order swaps the operands instead of reversing the result, so equal keys keep their
  // earlier order both ways: sorting by title and then by album leaves each album's files in title
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) Shown[i] = keyed[i].second;
}

bool LibraryTableModel::Passes(const FileSummary& file) const {
  // The kind and the text must both match; an empty one lets every file through.
  if (!FilterKind.empty() &&
      std::none_of(file.Findings.begin(), file.Findings.end(), [&](const auto& t) { return t.Kind == FilterKind; }))
    return false;
  if (FilterText.empty()) return true;
  if (HoldsFolded(file.Path, FilterText) || HoldsFolded(file.Texts, FilterText)) return true;
  // The tags' text is built only when path and texts did not match. AppendTagsText appends, so the
  // scratch string is emptied first.
  TagsScratch.clear();
  file.AppendTagsText(TagsScratch);
  return HoldsFolded(TagsScratch, FilterText);
}

void LibraryTableModel::Add(std::vector<FileSummary> files) {
  std::vector<std::uint32_t> shown;
  for (FileSummary& file : files) {
    // Files.size() is the number the file is about to get, so it is taken before the push_back,
    // and Passes reads the file before it is moved away.
    if (Passes(file)) shown.push_back(static_cast<std::uint32_t>(Files.size()));
    Files.push_back(std::move(file));
  }
  // Without this return the range below would end before it begins; the files are still kept for a
  // later filter.
  if (shown.empty()) return;
  const int first = rowCount();
  // The last row is inclusive: 3 files added to 10 rows are announced as rows 10 to 12.
  beginInsertRows({}, first, first + static_cast<int>(shown.size()) - 1);
  Shown.insert(Shown.end(), shown.begin(), shown.end());
  endInsertRows();
}

void LibraryTableModel::EndAdding() {
  if (SortColumn >= 0) sort(SortColumn, SortOrder);
}

void LibraryTableModel::Clear() {
  beginResetModel();
  // The filter and the sort column outlive this, so they apply to the files added next.
  Files.clear();
  Shown.clear();
  endResetModel();
}

void LibraryTableModel::SetFilter(const std::string& text, const std::string& kind) {
  std::string folded = text;
  std::transform(folded.begin(), folded.end(), folded.begin(), LowerAscii);
  // Changing only the case of ASCII letters, as from "Abba" to "abba", does not reset the model,
  // which would drop the view's selection.
  if (folded == FilterText && kind == FilterKind) return;
  beginResetModel();
  FilterText = std::move(folded);
  FilterKind = kind;
  Shown.clear();
  for (std::size_t i = 0; i < Files.size(); ++i)
    if (Passes(Files[i])) Shown.push_back(static_cast<std::uint32_t>(i));
  // Shown was just refilled in the order of Files, so the sort is applied again before the views
  // read the rows.
  SortShown();
  endResetModel();
}

}  // namespace viewer
