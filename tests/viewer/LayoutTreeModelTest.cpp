// SPDX-License-Identifier: MIT
#include "LayoutTreeModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <functional>

#include "FileLayout.h"
#include "ViewerFixtures.h"

using viewer::LayoutTreeModel;
using namespace viewertest;

namespace {

// A tag with a text frame and its padding, then the ID3v1 block: nodes three levels deep.
taglayout::Layout SmallLayout(const Bytes& bytes) {
  // The lookup gives every frame id the same name, so the tree does not depend on a real table of
  // frame names.
  return taglayout::LayOut(bytes, [](std::string_view) { return std::string_view("Name"); });
}

Bytes SmallImage() {
  // The declared size of 590 leaves out the tag's own 10-byte header, so the tag ends at 600, just
  // where the padding stops and the ID3v1 block begins.
  return Id3Image()
      .V2Header(3, 0, 590)
      .Frame("TIT2", {0x00, 'H', 'i'})
      .PadTo(600)
      .V1Block("V1 Title", "", "", "", "", 0, 0)
      .bytes();
}

// Every node's path from the root, depth first.
void CollectPaths(const taglayout::LayoutNode& node, std::vector<std::size_t>& path,
                  std::vector<std::vector<std::size_t>>& paths) {
  // The one path buffer is shared by the whole walk, so each visit stores a copy. The root comes
  // first, with an empty path.
  paths.push_back(path);
  for (std::size_t child = 0; child < node.Children.size(); ++child) {
    path.push_back(child);
    CollectPaths(node.Children[child], path, paths);
    // Takes the step back before the next sibling; without it the paths would grow with every
    // child visited.
    path.pop_back();
  }
}

}  // namespace

class LayoutTreeModelTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryNodeIsOneRowUnderItsParent() {
    const Bytes bytes = SmallImage();
    const taglayout::Layout layout = SmallLayout(bytes);
    LayoutTreeModel model;
    // Attached before the root is set, so that the tester also checks the signals sent while the
    // model changes from empty to filled and back.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.SetRoot(&layout.Root);
    QCOMPARE(model.rowCount(), 1);

    std::vector<std::size_t> path;
    std::vector<std::vector<std::size_t>> paths;
    CollectPaths(layout.Root, path, paths);
    // Keeps the loop below from passing on a tree with next to nothing in it.
    QVERIFY(paths.size() > 10);
    for (const std::vector<std::size_t>& nodePath : paths) {
      const QModelIndex index = model.IndexOfPath(nodePath);
      // The same path is followed by the model and by the layout itself. Both must end at the same
      // address, not merely at equal nodes.
      const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, nodePath);
      QVERIFY(index.isValid());
      QCOMPARE(model.NodeOf(index), node);
      QCOMPARE(model.rowCount(index), static_cast<int>(node->Children.size()));
      // The parent's row leads back to the same node, however the index was reached.
      if (!nodePath.empty()) {
        // A path without its last step names the parent, and the last step is the row: {0, 2} is
        // row 2 under {0}.
        const std::vector<std::size_t> parentPath(nodePath.begin(), nodePath.end() - 1);
        QCOMPARE(model.parent(index), model.IndexOfPath(parentPath));
        QCOMPARE(index.row(), static_cast<int>(nodePath.back()));
      }
    }
    model.SetRoot(nullptr);
    QCOMPARE(model.rowCount(), 0);
    // The empty path names the root, so it must lead nowhere once there is no root.
    QVERIFY(!model.IndexOfPath({}).isValid());
  }

  void CellsShowLabelPlaceAndTheValuesFirstLine() {
    const Bytes bytes = SmallImage();
    taglayout::Layout layout = SmallLayout(bytes);
    layout.Root.Value = "first line\nsecond line";
    // Longer than a cell shows: of the 300 letters the value column must keep the first 120.
    layout.Root.Children[0].Value = std::string(300, 'v');
    LayoutTreeModel model;
    model.SetRoot(&layout.Root);
    const QModelIndex root = model.index(0, 0);
    QCOMPARE(root.data().toString(), QStringLiteral("file"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("0x0"));
    QCOMPARE(model.index(0, 2).data().toString(), QString::number(bytes.size()));
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("first line"));
    QCOMPARE(model.index(0, 3, root).data().toString(), QString(120, QLatin1Char('v')));
    QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Node"));
    // The root is the only top-level row and has four columns, so these cells lie just outside on
    // each side.
    for (const auto& [row, column] : {std::pair{1, 0}, {-1, 0}, {0, 4}, {0, -1}})
      QVERIFY2(!model.index(row, column).isValid(), qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
    // Only the first column holds children.
    QCOMPARE(model.rowCount(model.index(0, 1)), 0);
    QVERIFY(!model.IndexOfPath(std::vector<std::size_t>{99}).isValid());
  }

  void OffsetsInHexOrDecimalAndSeparatorsEscaped() {
    const Bytes bytes = SmallImage();
    taglayout::Layout layout = SmallLayout(bytes);
    // 0x1A2B is 4096 + 2560 + 32 + 11 = 6699, the decimal text expected after the switch.
    layout.Root.Children[0].Offset = 0x1A2B;
    // U+2028 and U+2029 separate lines and paragraphs, so the cell must spell them out as visible
    // escapes to stay on one line.
    layout.Root.Children[0].Value = "a\u2028b\u2029c";
    LayoutTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetRoot(&layout.Root);
    const QModelIndex child = model.index(0, 1, model.index(0, 0));
    QCOMPARE(child.data().toString(), QStringLiteral("0x1A2B"));
    model.SetHexOffsets(false);
    QCOMPARE(model.index(0, 1, model.index(0, 0)).data().toString(), QStringLiteral("6699"));
    QCOMPARE(model.index(0, 3, model.index(0, 0)).data().toString(), QStringLiteral("a\\u2028b\\u2029c"));
  }
};

QTEST_MAIN(LayoutTreeModelTest)
#include "LayoutTreeModelTest.moc"
