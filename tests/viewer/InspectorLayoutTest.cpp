// SPDX-License-Identifier: MIT
// The inspector's layout on its thread: shown at once when quick, with progress when not,
// dropped when another file or the window's closing comes first.
#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractItemModelTester>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "FakePrompts.h"
#include "HexView.h"
#include "InspectorWindow.h"
#include "InspectorWindowAccess.h"
#include "LayoutTreeModel.h"
#include "SettingsFile.h"
#include "TempFile.h"
#include "TextFile.h"
#include "ViewerFixtures.h"

using testsupport::TempFile;
using testsupport::TempFolder;
using viewer::InspectorWindow;
using namespace viewertest;

namespace {

// A tag of 419,430 TXXX frames, 20 bytes each, each of its own description: a layout that
// takes a while, more than the moment that the tests give it, as every frame is laid out
// (a run of frames alike would be counted at once). 8.0 MiB in all.
constexpr std::size_t kSlowFrames = 419'430;
constexpr std::size_t kSlowFrameSize = 20;

Bytes SlowImage() {
  Id3Image image;
  image.V2Header(3, 0, static_cast<std::uint32_t>(kSlowFrames * kSlowFrameSize));
  for (std::size_t i = 0; i < kSlowFrames; ++i) {
    // Encoding 0, the description, its terminator, the value.
    char body[kSlowFrameSize - 10 + 1];
    std::snprintf(body, sizeof body, "%c%07zu%cv", '\0', i, '\0');
    image.Frame("TXXX", Bytes(body, body + kSlowFrameSize - 10));
  }
  return image.bytes();
}

// Long enough for a layout on a thread under the sanitizers.
constexpr int kLayoutTimeout = 60000;
// No wait for a layout that the test wants on its thread; every wait for one it wants shown
// at once.
constexpr std::chrono::milliseconds kNoMoment(0);
constexpr std::chrono::milliseconds kWholeMoment(kLayoutTimeout);

}  // namespace

class InspectorLayoutTest : public QObject {
  Q_OBJECT

 private:
  const taglayout::LayoutNode* Root() const {
    const auto* model = static_cast<const viewer::LayoutTreeModel*>(viewer::InspectorWindowAccess(*Window).Tree()->model());
    return model->NodeOf(model->index(0, 0));
  }

  std::unique_ptr<TempFolder> Folder;
  std::unique_ptr<viewer::SettingsFile> Settings;
  std::unique_ptr<FakePrompts> Prompts;
  std::unique_ptr<InspectorWindow> Window;
  const tagread::RecordList NoRows;

 private slots:
  void init() {
    Folder = std::make_unique<TempFolder>();
    Settings = std::make_unique<viewer::SettingsFile>(Folder->Join("orvalis.ini"));
    Prompts = std::make_unique<FakePrompts>();
    Window = std::make_unique<InspectorWindow>(nullptr, *Settings, *Prompts, false);
    Window->LayoutMoment = kWholeMoment;
  }
  void cleanup() {
    Window.reset();
    Prompts.reset();
    Settings.reset();
    Folder.reset();
  }

  void QuickLayoutIsShownAtOnce() {
    const TempFile file(StandardImage());
    Window->ShowFile(file.Path(), NoRows, {});
    QVERIFY(!Window->LayingOut());
    QVERIFY(viewer::InspectorWindowAccess(*Window).LayoutProgress()->isHidden());
    QVERIFY(Root() != nullptr);
  }

  void SlowLayoutShowsProgressThenTheTree() {
    Window->LayoutMoment = kNoMoment;
    const Bytes image = SlowImage();
    const TempFile file(image);
    Window->ShowFile(file.Path(), NoRows, {});
    QVERIFY(Window->LayingOut());
    const QProgressBar& bar = *viewer::InspectorWindowAccess(*Window).LayoutProgress();
    QVERIFY(!bar.isHidden());
    // A fraction of the file's bytes, not a busy bar.
    QCOMPARE(bar.minimum(), 0);
    QVERIFY(bar.maximum() > 0);
    QVERIFY2(bar.text().contains(QStringLiteral(" of 8.0 MiB")), qPrintable(bar.text()));
    QVERIFY(Root() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!Window->LayingOut(), kLayoutTimeout);
    QVERIFY(viewer::InspectorWindowAccess(*Window).LayoutProgress()->isHidden());
    QVERIFY(Root() != nullptr);
    QCOMPARE(Root()->Length, quint64{image.size()});
  }

  void SlowLayoutIsDroppedForTheNextFile() {
    Window->LayoutMoment = kNoMoment;
    const TempFile slow(SlowImage());
    const Bytes quickImage = StandardImage();
    const TempFile quick(quickImage);
    Window->ShowFile(slow.Path(), NoRows, {});
    QVERIFY(Window->LayingOut());
    const std::shared_ptr<viewer::LayoutJob> dropped = viewer::InspectorWindowAccess(*Window).Job();
    Window->LayoutMoment = kWholeMoment;
    Window->ShowFile(quick.Path(), NoRows, {});
    QVERIFY(!Window->LayingOut());
    // The dropped layout stops where it was rather than run to its end.
    QVERIFY(dropped->WaitFor(std::chrono::milliseconds(kLayoutTimeout)));
    QCOMPARE(dropped->Failure, viewer::LayoutFailure::Cancelled);
    QVERIFY(!dropped->Laid);
    const quint64 shown = Root()->Length;
    // Long enough for the dropped layout to be done, had it been kept.
    QTest::qWait(1000);
    QCOMPARE(Root()->Length, shown);
    QCOMPARE(shown, quint64{quickImage.size()});
  }

  void SlowLayoutIsDroppedWhenTheWindowCloses() {
    Window->LayoutMoment = kNoMoment;
    const TempFile slow(SlowImage());
    Window->show();
    Window->ShowFile(slow.Path(), NoRows, {});
    QVERIFY(Window->LayingOut());
    const std::shared_ptr<viewer::LayoutJob> dropped = viewer::InspectorWindowAccess(*Window).Job();
    Window->done(0);
    QVERIFY(!Window->LayingOut());
    QVERIFY(dropped->WaitFor(std::chrono::milliseconds(kLayoutTimeout)));
    QCOMPARE(dropped->Failure, viewer::LayoutFailure::Cancelled);
    QTest::qWait(1000);
    QVERIFY(Root() == nullptr);
  }

  // The choice lives in a file of its own beside the settings file, which stays as it was.
  void OffsetsChoiceIsKeptAcrossRunsBesideTheSettingsFile() {
    const std::string settingsText = "[Window]\r\nLeft=5\r\nTop=6\r\nRight=700\r\nBottom=500\r\n";
    WriteText(Folder->Join("orvalis.ini"), settingsText);
    const auto treeShowsHex = [this] {
      const auto* model = static_cast<const viewer::LayoutTreeModel*>(viewer::InspectorWindowAccess(*Window).Tree()->model());
      return model->HexOffsets();
    };
    QVERIFY(viewer::InspectorWindowAccess(*Window).HexOffsetsBox()->isChecked());  // hex at first
    QVERIFY(treeShowsHex());

    viewer::InspectorWindowAccess(*Window).HexOffsetsBox()->click();
    QVERIFY(!treeShowsHex());
    Window = std::make_unique<InspectorWindow>(nullptr, *Settings, *Prompts, false);
    QVERIFY(!viewer::InspectorWindowAccess(*Window).HexOffsetsBox()->isChecked());
    QVERIFY(!treeShowsHex());
    QVERIFY(QFileInfo::exists(QString::fromStdString(Folder->Join("orvalis-view.conf"))));

    viewer::InspectorWindowAccess(*Window).HexOffsetsBox()->click();
    Window = std::make_unique<InspectorWindow>(nullptr, *Settings, *Prompts, false);
    QVERIFY(viewer::InspectorWindowAccess(*Window).HexOffsetsBox()->isChecked());
    QVERIFY(treeShowsHex());
    QCOMPARE(ReadText(Folder->Join("orvalis.ini")), settingsText);
  }

  // A number clipped by its column reads as another number ("8388608" for 83886080).
  void NumberColumnsHoldTheLargestNumberOfTheFile() {
    const Bytes image = Id3Image().V2Header(3, 0, 16).Frame("TIT2", {0x00, 'H', 'e', 'l', 'l', 'o'}).PadTo(40'000'000).bytes();
    const TempFile file(image);
    Window->ShowFile(file.Path(), NoRows, {});
    QTRY_VERIFY_WITH_TIMEOUT(!Window->LayingOut(), kLayoutTimeout);
    QTreeView& tree = *viewer::InspectorWindowAccess(*Window).Tree();
    const auto& model = *static_cast<const viewer::LayoutTreeModel*>(tree.model());
    const QFontMetrics metrics(tree.font());
    const auto holds = [&](viewer::LayoutTreeModel::Column column, const QString& text) {
      return tree.columnWidth(static_cast<int>(column)) > metrics.horizontalAdvance(text);
    };
    for (const bool hex : {true, false}) {
      if (model.HexOffsets() != hex) viewer::InspectorWindowAccess(*Window).HexOffsetsBox()->click();
      QVERIFY2(holds(viewer::LayoutTreeModel::Column::Offset, model.OffsetText(image.size())), hex ? "hex" : "decimal");
      QVERIFY(holds(viewer::LayoutTreeModel::Column::Length, QString::number(image.size())));
    }
  }

  void HexViewServesTheKeyboard() {
    // A tag of one frame, TIT2 "Hello" at 10, its text at 21; then bytes of nothing.
    const Bytes image = Id3Image().V2Header(3, 0, 16).Frame("TIT2", {0x00, 'H', 'e', 'l', 'l', 'o'}).PadTo(600).bytes();
    const TempFile file(image);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    Window->ShowFile(file.Path(), NoRows, {});
    viewer::HexView& hex = *viewer::InspectorWindowAccess(*Window).Hex();
    viewer::InspectorWindowAccess(*Window).Tree()->setFocus();
    QTest::keyClick(Window.get(), Qt::Key_Tab);
    QTRY_VERIFY(hex.hasFocus());
    QCOMPARE(hex.Cursor(), std::uint64_t{0});
    // Right, Down: byte 17. Up, Left back; Page Down a screenful of lines on.
    QTest::keyClick(&hex, Qt::Key_Right);
    QTest::keyClick(&hex, Qt::Key_Down);
    QCOMPARE(hex.Cursor(), std::uint64_t{17});
    QTest::keyClick(&hex, Qt::Key_Up);
    QTest::keyClick(&hex, Qt::Key_Left);
    QCOMPARE(hex.Cursor(), std::uint64_t{0});
    QTest::keyClick(&hex, Qt::Key_PageDown);
    QCOMPARE(hex.Cursor(), std::uint64_t(hex.VisibleLineCount()) * viewer::HexView::kBytesPerLine);
    QTest::keyClick(&hex, Qt::Key_PageUp);
    QCOMPARE(hex.Cursor(), std::uint64_t{0});
    QTest::keyClick(&hex, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(hex.Cursor(), std::uint64_t{image.size() - 1});
    // Enter selects the smallest node holding the cursor: byte 21 is the text of TIT2.
    hex.MoveCursor(21);
    QTest::keyClick(&hex, Qt::Key_Return);
    const taglayout::LayoutNode* selected = Window->SelectedNode();
    QVERIFY(selected != nullptr);
    QCOMPARE(selected->Offset, std::uint64_t{21});
    QCOMPARE(hex.MarkedOffset(), std::uint64_t{21});
    QTest::keyClick(&hex, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("48 65 6C 6C 6F"));  // "Hello"
  }

  void FoldedRowsUnfoldAThousandAtATime() {
    // 2,500 empty tags: a thousand rows, then one for the 1,500 folded.
    Bytes image;
    for (int i = 0; i < 2500; ++i) image = Id3Image().Append(image).V2Header(4).bytes();
    const TempFile file(image);
    Window->ShowFile(file.Path(), NoRows, {});
    auto* model = static_cast<viewer::LayoutTreeModel*>(viewer::InspectorWindowAccess(*Window).Tree()->model());
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(model->rowCount(root), 1001);
    QCOMPARE(model->NodeOf(model->index(1000, 0, root))->Label, std::string("1,500 more ID3v2 tags"));
    Window->ExpandFolded(model->index(1000, 0, root));
    QCOMPARE(model->rowCount(root), 2001);
    // The path of the folded node now leads to the first node it gave.
    QCOMPARE(model->NodeOf(model->IndexOfPath(std::vector<std::size_t>{1000}))->Offset, std::uint64_t{10000});
    QCOMPARE(model->NodeOf(model->IndexOfPath(std::vector<std::size_t>{1000}))->Kind, taglayout::NodeKind::Id3v2);
    QCOMPARE(model->NodeOf(model->index(2000, 0, root))->Label, std::string("500 more ID3v2 tags"));
    Window->ExpandFolded(model->index(2000, 0, root));
    QCOMPARE(model->rowCount(root), 2500);
    for (int row = 0; row < 2500; ++row) {
      const taglayout::LayoutNode* tag = model->NodeOf(model->index(row, 0, root));
      QCOMPARE(tag->Kind, taglayout::NodeKind::Id3v2);
      QCOMPARE(tag->Offset, std::uint64_t(row) * 10);
    }
    // An unfolded tag opens like any other, and a byte of it selects its node.
    const QModelIndex late = model->index(2400, 0, root);
    QCOMPARE(model->rowCount(late), 1);
    QCOMPARE(model->parent(model->index(0, 0, late)), late);
    viewer::InspectorWindowAccess(*Window).Hex()->MoveCursor(24005);
    QTest::keyClick(viewer::InspectorWindowAccess(*Window).Hex(), Qt::Key_Return);
    QVERIFY(Window->SelectedNode() != nullptr);
    QCOMPARE(Window->SelectedNode()->Offset, std::uint64_t{24005});
    QCOMPARE(Window->SelectedNode()->Label, std::string("flags"));
  }

  void SlowUnfoldingRunsOnItsThreadAndIsDroppedForTheNextFile() {
    const Bytes image = SlowImage();
    const TempFile slow(image);
    const TempFile quick(StandardImage());
    Window->ShowFile(slow.Path(), NoRows, {});
    QVERIFY(!Window->LayingOut());
    Window->LayoutMoment = kNoMoment;
    auto* model = static_cast<viewer::LayoutTreeModel*>(viewer::InspectorWindowAccess(*Window).Tree()->model());
    // The tag's header, 999 frames, then the rest folded.
    const QModelIndex tag = model->IndexOfPath(std::vector<std::size_t>{0});
    QCOMPARE(model->rowCount(tag), 1001);
    Window->ExpandFolded(model->index(1000, 0, tag));
    QVERIFY(Window->LayingOut());
    QVERIFY(!viewer::InspectorWindowAccess(*Window).LayoutProgress()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!Window->LayingOut(), kLayoutTimeout);
    QCOMPARE(model->rowCount(tag), 2001);
    QCOMPARE(model->NodeOf(model->index(1000, 0, tag))->Offset, model->NodeOf(model->index(999, 0, tag))->Offset + kSlowFrameSize);

    Window->ExpandFolded(model->index(2000, 0, tag));
    QVERIFY(Window->LayingOut());
    Window->LayoutMoment = kWholeMoment;
    Window->ShowFile(quick.Path(), NoRows, {});
    QVERIFY(!Window->LayingOut());
    QTest::qWait(1000);
    QVERIFY(viewer::InspectorWindowAccess(*Window).LayoutProgress()->isHidden());
    QCOMPARE(Root()->Length, quint64{StandardImage().size()});
  }

  void NotesAboutTheListStandApartFromFaults() {
    // Shorter than the list reads (a note), with bytes of nothing after the tag (a fault).
    const TempFile file(Id3Image().V2Header(3, 0, 12).Frame("TIT2", {0x00, 'A'}).Fill(20, 'x').bytes());
    Window->ShowFile(file.Path(), NoRows, {});
    const QListWidget& list = *viewer::InspectorWindowAccess(*Window).FindingList();
    QVERIFY(list.count() >= 3);
    QVERIFY(!list.item(0)->text().contains(": note: "));
    const int heading = list.count() - 2;
    QCOMPARE(list.item(heading)->text(), QStringLiteral("Notes on how the list reads this file:"));
    QCOMPARE(list.item(heading)->flags(), Qt::NoItemFlags);
    QVERIFY(list.item(heading + 1)->text().contains(": note: the list reads no file shorter"));
    for (int row = 0; row < heading; ++row) QVERIFY(!list.item(row)->text().contains(": note: "));
  }
};

QTEST_MAIN(InspectorLayoutTest)
#include "InspectorLayoutTest.moc"
