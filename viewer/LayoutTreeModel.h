// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "LayoutNode.h"

namespace viewer {

// Shows a file's layout as a tree: one top row for the whole file, each node's children
// below it, in four columns. The model only shows the nodes; it owns none of them. A row
// may be replaced by the nodes it stands for (a folded node unfolded), which live elsewhere.
class LayoutTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum class Column { Label, Offset, Length, Value, Count };

  explicit LayoutTreeModel(QObject* parent = nullptr);

  // Shows the tree under root, which stays alive and unchanged until the next call;
  // nullptr shows nothing.
  void SetRoot(const taglayout::LayoutNode* root);

  // Offsets in hex ("0x1A2B", the default) or in decimal.
  void SetHexOffsets(bool hex);
  bool HexOffsets() const { return Hex; }
  // An offset as the Offset column shows it.
  QString OffsetText(std::uint64_t offset) const;

  // Shows nodes in place of the row at row under parent; they stay alive and unchanged until
  // the next SetRoot. The rows after it move down.
  void ReplaceRow(const QModelIndex& parent, int row, const std::vector<const taglayout::LayoutNode*>& nodes);

  // The node a row shows; nullptr for an invalid index.
  const taglayout::LayoutNode* NodeOf(const QModelIndex& index) const;

  // The row of the node that nodePath names from the root (an empty path is the root);
  // invalid when the path leads nowhere. The path counts the layout's own children, also
  // where rows were replaced; a folded node that was unfolded leads to the first node it gave.
  QModelIndex IndexOfPath(std::span<const std::size_t> nodePath) const;

  // The row of the smallest node shown that holds the byte at offset, unfolded rows
  // included; the root's row when no child holds it, invalid without a root.
  QModelIndex IndexHolding(std::uint64_t offset) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  // An index carries the node that holds its row (nullptr above the root); the row of that
  // node in its own parent is noted the first time one of its children is asked for, so a
  // file of many frames costs nothing until its rows are opened.
  struct RowOfNode {
    const taglayout::LayoutNode* Holder;
    int Row;
  };

  int ChildCount(const taglayout::LayoutNode& node) const;
  const taglayout::LayoutNode* Child(const taglayout::LayoutNode& node, int row) const;

  const taglayout::LayoutNode* Root = nullptr;
  bool Hex = true;
  // The rows of the nodes that a replacement changed, in place of their children.
  std::unordered_map<const taglayout::LayoutNode*, std::vector<const taglayout::LayoutNode*>> Replaced;
  mutable std::unordered_map<const taglayout::LayoutNode*, RowOfNode> Rows;
};

}  // namespace viewer
