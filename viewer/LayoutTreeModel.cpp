// SPDX-License-Identifier: MIT
#include "LayoutTreeModel.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace viewer {
namespace {

// Presents a tree of layout nodes to a Qt view as rows of label, offset, length and value, reading
// the nodes in place. An index carries the node above its own as internal pointer, null for the
// root, and its row finds the node among that holder's children. index() notes in Rows where each
// holder sits, and parent() answers from those notes. Replaced holds the child list of a node
// whose rows were exchanged by ReplaceRow, and takes precedence over the node's own Children in
// lookups.
constexpr const char* kHeadings[] = {"Node", "Offset", "Length", "Value"};

// The tree shows the start of a value on one line; the pane below the tree shows it whole.
constexpr qsizetype kShownValueLength = 120;

QString ValueLine(std::string_view value) {
  // A UTF-8 character takes up to 4 bytes, so 480 bytes are enough for 120 characters without
  // decoding a long value whole. A character split at the 480th byte falls beyond the 120 kept.
  QString line = QString::fromUtf8(value.substr(0, kShownValueLength * 4));
  const qsizetype end = line.indexOf(QLatin1Char('\n'));
  if (end >= 0) line.truncate(end);
  // Separators that a line would break at, shown as their escapes.
  line.replace(QChar(0x2028), QStringLiteral("\\u2028"));
  line.replace(QChar(0x2029), QStringLiteral("\\u2029"));
  // Cut after the escapes go in, as each turns one character into six: 118 characters with one
  // separator become 123, then 120.
  if (line.size() > kShownValueLength) line.truncate(kShownValueLength);
  return line;
}

}  // namespace

LayoutTreeModel::LayoutTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// Rows and Replaced are keyed by node address, so both are emptied with the change of root, inside
// the reset. A null root leaves the model without rows.
void LayoutTreeModel::SetRoot(const taglayout::LayoutNode* root) {
  beginResetModel();
  Root = root;
  Rows.clear();
  Replaced.clear();
  endResetModel();
}

int LayoutTreeModel::ChildCount(const taglayout::LayoutNode& node) const {
  const auto replaced = Replaced.find(&node);
  const std::size_t count = replaced != Replaced.end() ? replaced->second.size() : node.Children.size();
  return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

// Does not check row: callers keep it below ChildCount.
const taglayout::LayoutNode* LayoutTreeModel::Child(const taglayout::LayoutNode& node, int row) const {
  const auto replaced = Replaced.find(&node);
  if (replaced != Replaced.end()) return replaced->second[static_cast<std::size_t>(row)];
  return &node.Children[static_cast<std::size_t>(row)];
}

// Works as a removal followed by an insertion, and Replaced and Rows must be right at the end of
// each, since views may query the model between them. With row 2 of 5 replaced by 3 nodes, the old
// rows 3 and 4 first become 2 and 3, then 5 and 6.
void LayoutTreeModel::ReplaceRow(const QModelIndex& parent, int row, const std::vector<const taglayout::LayoutNode*>& nodes) {
  const taglayout::LayoutNode* holder = NodeOf(parent);
  if (holder == nullptr || parent.column() != 0 || row < 0 || row >= ChildCount(*holder) || nodes.empty()) return;
  std::vector<const taglayout::LayoutNode*> rows;
  for (int i = 0; i < ChildCount(*holder); ++i) rows.push_back(Child(*holder, i));
  // The rows noted for the children after it move with them.
  const auto moveRowsAfter = [&](int from, int by) {
    for (auto& [node, place] : Rows)
      if (place.Holder == holder && place.Row >= from) place.Row += by;
  };
  beginRemoveRows(parent, row, row);
  // The node leaves the tree, so its noted place goes before the rows after it are renumbered.
  Rows.erase(rows[static_cast<std::size_t>(row)]);
  rows.erase(rows.begin() + row);
  Replaced[holder] = rows;
  moveRowsAfter(row + 1, -1);
  endRemoveRows();
  const int count = static_cast<int>(nodes.size());
  beginInsertRows(parent, row, row + count - 1);
  rows.insert(rows.begin() + row, nodes.begin(), nodes.end());
  Replaced[holder] = std::move(rows);
  moveRowsAfter(row, count);
  endInsertRows();
}

void LayoutTreeModel::SetHexOffsets(bool hex) {
  if (hex == Hex) return;
  // Every shown offset changes, while the rows and their nodes stay.
  emit layoutAboutToBeChanged();
  Hex = hex;
  emit layoutChanged();
}

// Only the digits are put in upper case, so 255 gives 0xFF.
QString LayoutTreeModel::OffsetText(std::uint64_t offset) const {
  return Hex ? QStringLiteral("0x") + QString::number(offset, 16).toUpper() : QString::number(offset);
}

const taglayout::LayoutNode* LayoutTreeModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid() || Root == nullptr) return nullptr;
  const auto* holder = static_cast<const taglayout::LayoutNode*>(index.internalPointer());
  return holder == nullptr ? Root : Child(*holder, index.row());
}

// The path counts places in Children, as before any unfolding, while the result counts shown rows:
// with child 1 replaced by three nodes, child 2 is found at row 4. An empty path gives the root,
// and a step that leads nowhere an invalid index.
QModelIndex LayoutTreeModel::IndexOfPath(std::span<const std::size_t> nodePath) const {
  QModelIndex at = index(0, 0);
  for (const std::size_t child : nodePath) {
    const taglayout::LayoutNode* node = NodeOf(at);
    if (node == nullptr || child >= node->Children.size()) return {};
    int row = static_cast<int>(child);
    if (const auto replaced = Replaced.find(node); replaced != Replaced.end()) {
      // A folded node that was unfolded stands for the first node it gave, at its offset.
      const taglayout::LayoutNode* wanted = &node->Children[child];
      const auto found = std::find_if(replaced->second.begin(), replaced->second.end(), [&](const taglayout::LayoutNode* shown) {
        return shown == wanted || (wanted->Kind == taglayout::NodeKind::More && shown->Offset == wanted->Offset);
      });
      if (found == replaced->second.end()) return {};
      row = static_cast<int>(found - replaced->second.begin());
    }
    at = index(row, 0, at);
  }
  return at;
}

// Descends to the deepest node holding offset and stops at the parent when offset lies in a gap
// between children. The root's own range is not tested.
QModelIndex LayoutTreeModel::IndexHolding(std::uint64_t offset) const {
  QModelIndex at = index(0, 0);
  for (const taglayout::LayoutNode* node = NodeOf(at); node != nullptr;) {
    // The rows are in file order and apart, so only the last one starting at or before
    // offset can hold it.
    int low = 0, high = ChildCount(*node);
    // Ends with low as the number of children starting at or before offset: for starts 0, 10, 30
    // and offset 12 it is 2, so row 1 is the candidate.
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (Child(*node, middle)->Offset <= offset)
        low = middle + 1;
      else
        high = middle;
    }
    if (low == 0) break;
    const taglayout::LayoutNode* child = Child(*node, low - 1);
    // The child starts at or before offset, so the subtraction cannot wrap, whereas adding offset
    // and length could. A child of length 0 holds nothing.
    if (offset - child->Offset >= child->Length) break;
    at = index(low - 1, 0, at);
    node = child;
  }
  return at;
}

QModelIndex LayoutTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (Root == nullptr || row < 0 || column < 0 || column >= static_cast<int>(Column::Count)) return {};
  if (!parent.isValid()) return row == 0 ? createIndex(0, column, nullptr) : QModelIndex();
  const taglayout::LayoutNode* holder = NodeOf(parent);
  if (parent.column() != 0 || row >= ChildCount(*holder)) return {};
  // A place already noted is kept, as ReplaceRow keeps it current. Without this note parent()
  // would give an invalid index for the children of holder.
  Rows.try_emplace(holder, RowOfNode{static_cast<const taglayout::LayoutNode*>(parent.internalPointer()), parent.row()});
  return createIndex(row, column, holder);
}

QModelIndex LayoutTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const auto* holder = static_cast<const taglayout::LayoutNode*>(child.internalPointer());
  if (holder == nullptr) return {};
  const auto found = Rows.find(holder);
  if (found == Rows.end()) return {};
  // Column 0, as index() and rowCount() give children to that column alone.
  return createIndex(found->second.Row, 0, found->second.Holder);
}

int LayoutTreeModel::rowCount(const QModelIndex& parent) const {
  if (Root == nullptr) return 0;
  if (!parent.isValid()) return 1;
  if (parent.column() != 0) return 0;
  return ChildCount(*NodeOf(parent));
}

int LayoutTreeModel::columnCount(const QModelIndex&) const { return static_cast<int>(Column::Count); }

QVariant LayoutTreeModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole) return {};
  const taglayout::LayoutNode* node = NodeOf(index);
  if (node == nullptr) return {};
  switch (static_cast<Column>(index.column())) {
    case Column::Label:  return ValueLine(node->Label);
    case Column::Offset: return OffsetText(node->Offset);
    case Column::Length: return QString::number(node->Length);
    case Column::Value:  return ValueLine(node->Value);
    case Column::Count:  break;
  }
  return {};
}

QVariant LayoutTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(Column::Count))
    return {};
  // Headings are picked by section number, so kHeadings must keep the order of Column.
  return QString::fromLatin1(kHeadings[section]);
}

}  // namespace viewer
