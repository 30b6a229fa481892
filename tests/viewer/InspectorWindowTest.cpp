// SPDX-License-Identifier: MIT
#include "InspectorWindow.h"
#include "InspectorWindowAccess.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "CutCellDelegate.h"
#include "FakePrompts.h"
#include "HexView.h"
#include "LayoutTreeModel.h"
#include "MainDialog.h"
#include "MainDialogAccess.h"
#include "MainWindowFixture.h"
#include "PathFolder.h"
#include "TempFile.h"
#include "TemplateFont.h"
#include "TextFile.h"
#include "ViewerFixtures.h"
#include "WindowGeometry.h"

using testsupport::TempFile;
using testsupport::TempFolder;
using viewer::InspectorWindow;
using viewer::MainDialog;
using viewer::WindowRect;
using namespace viewertest;

// Lets WindowRect be a column of a test's data table, which stores its cells as QVariant. It has
// to stand outside a namespace and ahead of the addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(WindowRect)

namespace {

// A picture that Qt decodes, so the preview has something to show.
Bytes PngBytes(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has uninitialized pixels. Filling them makes the encoded bytes repeatable, which
  // matters because the data tables call PngBytes({4, 3}) again to learn the size of the picture
  // that InspectedImage embedded.
  image.fill(Qt::darkCyan);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(buffer.data().begin(), buffer.data().end());
}

// Builds the body of an APIC frame around a real PNG. The fields before the picture take 1
// (encoding) + 9 (MIME type) + 1 (terminator) + 1 (picture type) + 1 (empty description) = 13
// bytes, which kImageOffset counts on.
Bytes PngFrameBody(QSize size) {
  Bytes body = {0x00};  // encoding: ISO-8859-1
  for (char c : std::string_view("image/png")) body.push_back(static_cast<std::uint8_t>(c));
  body.push_back(0x00);  // MIME type terminator
  body.push_back(0x03);  // picture type: front cover
  body.push_back(0x00);  // empty description
  const Bytes picture = PngBytes(size);
  body.insert(body.end(), picture.begin(), picture.end());
  return body;
}

// 43 + 10 + 13 = 66. It holds for InspectedImage whatever the picture's size, since what comes
// before the picture does not change.
constexpr quint64 kImageOffset = 43 + 10 + 13;  // the APIC frame, its header, its leading fields

// Rows: [v1]title, [v1]artist, TIT2 at 10, TPE1 at 26, APIC at 43. The tag's size takes in
// its padding up to tagEnd, where the ID3v1 block follows.
Bytes InspectedImage(QSize pictureSize = {4, 3}, std::uint32_t tagEnd = 600) {
  // The size in the tag's header leaves out the header's own 10 bytes, hence tagEnd - 10. TIT2
  // takes 10 + 6 bytes and TPE1 10 + 7, which gives the offsets 10, 26 and 43. With the default
  // tagEnd the ID3v1 block fills 600 to 727, so the file is 728 bytes long.
  return Id3Image()
      .V2Header(3, 0, tagEnd - 10)
      .Frame("TIT2", {0x00, 'H', 'e', 'l', 'l', 'o'})       // ISO-8859-1 "Hello"
      .Frame("TPE1", {0x00, 'A', 'r', 't', 'i', 's', 't'})  // ISO-8859-1 "Artist"
      .Frame("APIC", PngFrameBody(pictureSize))
      .PadTo(tagEnd)
      .V1Block("V1 Title", "V1 Artist", "", "", "", 0, 0)
      .bytes();
}

}  // namespace

// Drives a real inspector through the main window and checks what its widgets show. A typical test
// writes an image to a temporary file, brings up the main window with MakeShown() and loads the
// file, opens the inspector on a list row, or on none with -1, then clicks, types or drops and
// looks at the selected node. Expected offsets are counted from the image builders, so a change to
// an image moves them. QtTest pairs a slot with the one of the same name plus _data, which
// supplies its rows. QObject has to be the first base, as moc requires.
class InspectorWindowTest : public QObject, MainWindowFixture {
  Q_OBJECT

 private:
  // Dereferences the pointer unchecked: the main window has no inspector until it is first opened,
  // so a test must open it before it calls this or one of the helpers below that build on it.
  InspectorWindow& Inspector() const { return *Window().Inspector(); }
  viewer::InspectorWindowAccess Controls() const { return viewer::InspectorWindowAccess(Inspector()); }
  const taglayout::LayoutNode* Selected() const { return Inspector().SelectedNode(); }
  // The node behind the tree's first top-level row, which stands for the whole file: its Length is
  // the file's size. Tests take null to mean that the inspector holds no file.
  const taglayout::LayoutNode* Root() const {
    const auto* model = static_cast<const viewer::LayoutTreeModel*>(Controls().Tree()->model());
    return model->NodeOf(model->index(0, 0));
  }
  void SelectListRow(int row) { Window().TagList()->setCurrentIndex(Window().TagList()->model()->index(row, 0)); }
  void DoubleClickListRow(int row) {
    const QRect rect = Window().TagList()->visualRect(Window().TagList()->model()->index(row, 0));
    // The view takes a double-click only on the row its press went to.
    QTest::mouseClick(Window().TagList()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(Window().TagList()->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // Where the hex view shows the byte at offset, found through the view's own answer; the
  // offset's line is brought into view first.
  QPoint PointOfByte(std::uint64_t offset) {
    viewer::HexView& hex = *Controls().Hex();
    // Near the end of the file the view may not be able to bring the line to the top. The row is
    // therefore counted from TopLine() afterwards and not taken to be the first.
    hex.ScrollToLine(offset / viewer::HexView::kBytesPerLine);
    const int lineHeight = hex.fontMetrics().height();
    // The middle of the text line, so that rounding at a line's edge cannot hit its neighbour.
    const int y = static_cast<int>(offset / viewer::HexView::kBytesPerLine - hex.TopLine()) * lineHeight + lineHeight / 2;
    // Tries one pixel after another until OffsetAt names the wanted byte, so the tests need not
    // know the column widths or the font's metrics.
    for (int x = 0; x < hex.viewport()->width(); ++x)
      if (hex.OffsetAt({x, y}) == offset) return {x, y};
    // Ends the whole test program, as no point could be returned that a test might usefully click.
    qFatal("byte %llu is not in view", static_cast<unsigned long long>(offset));
  }

 private slots:
  // Runs once, before the first test, so the fonts are settled before a window is made.
  void initTestCase() { viewer::InstallTemplateFontSubstitutes(); }

  // Runs before each test and each data row, with cleanup() after it, so no row sees the windows,
  // answers or settings of the one before.
  void init() { Start(); }
  void cleanup() { Stop(); }

  // Opening and following the list

  void DoubleClickedRowOpensItsNode_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("length");
    const int field = static_cast<int>(taglayout::NodeKind::Field);
    const int frame = static_cast<int>(taglayout::NodeKind::Frame);
    // In an ID3v1 block the title follows the 3-byte identifier and takes 30 bytes: 600 + 3 = 603,
    // and the artist starts at 603 + 30 = 633.
    QTest::newRow("ID3v1 title") << 0 << field << "title" << quint64{603} << quint64{30};
    QTest::newRow("ID3v1 artist") << 1 << field << "artist" << quint64{633} << quint64{30};
    // An empty label means that the label is not compared. The offset and length tell the frames
    // apart.
    QTest::newRow("first frame") << 2 << frame << "" << quint64{10} << quint64{16};
    QTest::newRow("second frame") << 3 << frame << "" << quint64{26} << quint64{17};
    // The length depends on how Qt encodes the PNG, so it is worked out from the same body and not
    // written as a number.
    QTest::newRow("picture frame") << 4 << frame << "" << quint64{43} << quint64{10} + static_cast<quint64>(PngFrameBody({4, 3}).size());
  }
  void DoubleClickedRowOpensItsNode() {
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(quint64, offset);
    QFETCH(quint64, length);
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    // Loading a file alone must not create the inspector; the double-click below does.
    QVERIFY(Window().Inspector() == nullptr);
    DoubleClickListRow(row);
    QVERIFY(Window().Inspector() != nullptr);
    QVERIFY(Inspector().isVisible());
    QVERIFY(Selected() != nullptr);
    QCOMPARE(static_cast<int>(Selected()->Kind), kind);
    if (!label.isEmpty()) QCOMPARE(QString::fromStdString(Selected()->Label), label);
    QCOMPARE(Selected()->Offset, offset);
    QCOMPARE(Selected()->Length, length);
    // The hex view must mark the same bytes as the selected node, so a double-click in the list
    // reaches the tree and the hex view alike.
    QCOMPARE(Controls().Hex()->MarkedOffset(), offset);
    QCOMPARE(Controls().Hex()->MarkedLength(), length);
    QVERIFY(Controls().ValueText()->toPlainText().contains(QString::fromUtf8(Selected()->Value)));
  }

  // The list walks frames back to back from the first one after the tag's headers.
  void RowSelectsItsFrameAfterTheTagsHeaders_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("row");
    QTest::addColumn<quint64>("offset");
    // The images travel as QByteArray, a type that data tables take as it is, and the test turns
    // them back into Bytes.
    const auto bytes = [](const Bytes& image) { return ToQByteArray(image); };
    // Without an ID3v1 block the frames start at row 0, so row 1 is TPE1. The extended header
    // takes 4 + 6 bytes after the tag's 10, so TIT2 starts at 20, takes 10 + 2, and TPE1 starts at
    // 32.
    QTest::newRow("ID3v2.3 extended header") << bytes(Id3Image()
                                                         .V2Header(3, 0x40, 590)  // flags: extended header
                                                         .UInt32BE(6)             // its size, without these four bytes
                                                         .Byte(0).Byte(0)         // its flags
                                                         .UInt32BE(0)             // padding size
                                                         .Frame("TIT2", {0x00, 'A'})
                                                         .Frame("TPE1", {0x00, 'B'})
                                                         .PadTo(600)
                                                         .bytes())
                                             << 1 << quint64{32};
    // A syncsafe size has 7 bits to a byte: 200 = 1 * 128 + 72 is stored as 00 00 01 48, which
    // read plainly would be 328. Taken rightly, TPE1 starts at 10 + 10 + 200 = 220.
    QTest::newRow("ID3v2.4 syncsafe sizes") << bytes(Id3Image()
                                                        .V2Header(4, 0, 590)
                                                        .Frame("TIT2", Bytes(200, 'x'), 4)  // 200 is not 200 read plainly
                                                        .Frame("TPE1", {0x00, 'B'}, 4)
                                                        .PadTo(600)
                                                        .bytes())
                                            << 1 << quint64{220};
    // With no frames, row 0 is the ID3v1 title, 3 bytes into the block at 600.
    QTest::newRow("ID3v1 alone") << bytes(Id3Image().PadTo(600).V1Block("T", "", "", "", "", 0, 0).bytes()) << 0
                                 << quint64{603};
  }
  void RowSelectsItsFrameAfterTheTagsHeaders() {
    QFETCH(QByteArray, image);
    QFETCH(int, row);
    QFETCH(quint64, offset);
    const TempFile file(Bytes(image.begin(), image.end()));
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(row);
    QVERIFY(Selected() != nullptr);
    QCOMPARE(Selected()->Offset, offset);
  }

  void InspectorFollowsTheListSelection() {
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    SelectListRow(3);
    QTest::keyClick(Window().TagList(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(Window().Inspector() != nullptr && Inspector().isVisible());
    QCOMPARE(Selected()->Frame->ID, std::string("TPE1"));
    SelectListRow(2);
    QCOMPARE(Selected()->Frame->ID, std::string("TIT2"));
    QTest::keyClick(Window().TagList(), Qt::Key_Up);
    // Key_Up moves from row 2 to row 1, the ID3v1 artist at 633, so moving by keyboard is followed
    // as a click would be.
    QCOMPARE(Selected()->Offset, quint64{633});
    // A closed inspector lets its file go and takes the current one when opened again.
    Inspector().close();
    QVERIFY(Root() == nullptr);
    Dialog->LoadFile(file.Path());
    // Neither a load nor a new list selection may give a closed inspector a file again. That waits
    // until it is opened.
    QVERIFY(Root() == nullptr);
    SelectListRow(4);
    QVERIFY(Root() == nullptr);
    Dialog->OpenInspector(4);
    QCOMPARE(Selected()->Frame->ID, std::string("APIC"));
  }

  void ShownInspectorTakesEachLoad() {
    const TempFile first(InspectedImage());
    const TempFile second(SingleFrameImage("TALB", {0x00, 'X'}));
    MakeShown().LoadFile(first.Path());
    Dialog->OpenInspector(2);
    // 600 bytes up to the end of the tag and 128 of the ID3v1 block.
    QCOMPARE(Root()->Length, quint64{728});
    Dialog->LoadFile(second.Path());
    QCOMPARE(Root()->Length, quint64{600});
    // The node chosen in the old file has no counterpart in the new one, so the load leaves
    // nothing selected.
    QVERIFY(Selected() == nullptr);
    QVERIFY(Inspector().windowTitle().endsWith(QFileInfo(QString::fromStdString(second.Path())).fileName()));
  }

  void OpensWithoutAFileAndWithAFileThatCannotBeMapped() {
    MakeShown();
    // A row of -1 opens the inspector without choosing a node.
    Dialog->OpenInspector(-1);
    QVERIFY(Inspector().isVisible());
    QVERIFY(Root() == nullptr);
    QVERIFY(Controls().ValueText()->placeholderText().startsWith(QStringLiteral("No file is loaded")));
    Inspector().close();
    // A failed load must leave the inspector without a tree but with its reason in the value text.
    // With no file loaded, the placeholder speaks instead.
    Dialog->LoadFile(Folder->Path());  // a folder: the list reports it, the inspector says why
    Dialog->OpenInspector(-1);
    QVERIFY(Root() == nullptr);
    QVERIFY(!Controls().ValueText()->toPlainText().isEmpty());
  }

  // Tries the window itself and the viewports of two child widgets, since a view that takes drops
  // for itself would keep the event from the window.
  void FileDroppedOnTheInspectorIsLoaded() {
    const TempFile first(InspectedImage());
    const TempFile second(SingleFrameImage("TALB", {0x00, 'X'}));
    MakeShown().LoadFile(first.Path());
    Dialog->OpenInspector(2);
    for (QWidget* target : {static_cast<QWidget*>(&Inspector()), Controls().Tree()->viewport(), Controls().Hex()->viewport()}) {
      // Goes back to the first file for each target. Otherwise the second would still be loaded
      // from the round before and the checks below would pass without a drop.
      Dialog->LoadFile(first.Path());
      QMimeData mime;
      // The web address comes first, so the drop has to look past it to the local file.
      mime.setUrls({QUrl(QStringLiteral("https://example.com/a.mp3")), QUrl::fromLocalFile(QString::fromStdString(second.Path()))});
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
      QApplication::sendEvent(target, &enter);
      QVERIFY(enter.isAccepted());
      // The drag offers a move too. The inspector must settle on a copy, because a move could let
      // the source delete the file after the drop.
      QCOMPARE(enter.dropAction(), Qt::CopyAction);
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
      QApplication::sendEvent(target, &drop);
      QVERIFY(drop.isAccepted());
      // Loaded once the drop has returned, by the main window, which the inspector follows.
      QTRY_COMPARE(Window().PathText(), second.Path());
      QCOMPARE(Root()->Length, quint64{600});
    }
  }

  void CutTreeValuesAndFindingsShowTheirWholeText() {
    const TempFile file(StandardImage());  // its frames lie outside the tag: findings
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);
    // Sends the tooltip event straight to the viewport and compares the tip with the cell's whole
    // text. The tip may be rich text, so it is turned to plain text first. The tip is hidden
    // before and after, lest one left over answer for the next cell.
    const auto showsTooltip = [](QAbstractItemView& view, const QModelIndex& index) {
      QToolTip::hideText();
      const QRect cell = view.visualRect(index);
      // A cell scrolled partly out of view starts at a negative x, so the point is taken from the
      // visible edge.
      const QPoint point(std::max(cell.left(), 0) + 5, cell.center().y());
      QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
      QApplication::sendEvent(view.viewport(), &help);
      const bool shown = QToolTip::isVisible() && QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText() == index.data().toString();
      QToolTip::hideText();
      return shown;
    };
    QTreeView& tree = *Controls().Tree();
    QVERIFY(qobject_cast<viewer::CutCellDelegate*>(tree.itemDelegate()) != nullptr);
    tree.setColumnWidth(3, 10);  // the Value column too narrow for any value
    QModelIndex value;
    // Walks the rows as the tree shows them, so collapsed children are passed over, and stops at
    // the first one that has a value.
    for (QModelIndex row = tree.model()->index(0, 0); row.isValid() && !value.isValid(); row = tree.indexBelow(row))
      if (!row.siblingAtColumn(3).data().toString().isEmpty()) value = row.siblingAtColumn(3);
    QVERIFY(value.isValid());
    QVERIFY(showsTooltip(tree, value));
    QVERIFY(!showsTooltip(tree, value.siblingAtColumn(1)));  // an offset fits
    QListWidget& findings = *Controls().FindingList();
    QVERIFY(findings.count() > 0);
    // So narrow that the first finding is cut. A text that fits would show no tip.
    findings.resize(60, findings.height());
    QVERIFY(showsTooltip(findings, findings.model()->index(0, 0)));
  }

  // Selection both ways between the tree and the hex view

  void ClickedByteSelectsTheSmallestNodeHoldingIt_data() {
    QTest::addColumn<quint64>("byte");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("length");
    // The expected node is the innermost one. Byte 1 also lies in the tag and in the file, but the
    // 3-byte identifier is the smallest node around it.
    QTest::newRow("tag identifier") << quint64{1} << "identifier" << quint64{0} << quint64{3};
    // TIT2 starts at 10 and its header ends at 20. Byte 20 is the encoding, so the text \"Hello\"
    // fills 21 to 25 and byte 23 lies inside it.
    QTest::newRow("frame text") << quint64{23} << "text" << quint64{21} << quint64{5};
    QTest::newRow("frame header") << quint64{27} << "frame header" << quint64{26} << quint64{10};
    const auto pictureSize = static_cast<quint64>(PngBytes({4, 3}).size());
    const quint64 padding = kImageOffset + pictureSize;
    QTest::newRow("picture") << kImageOffset + 5 << "image" << kImageOffset << pictureSize;
    // The padding runs from the end of the picture to the end of the tag at 600, so byte 599 is
    // its last.
    QTest::newRow("padding") << quint64{599} << "padding" << padding << 600 - padding;
    QTest::newRow("ID3v1 artist") << quint64{640} << "artist" << quint64{633} << quint64{30};
    QTest::newRow("last byte") << quint64{727} << "genre" << quint64{727} << quint64{1};
  }
  void ClickedByteSelectsTheSmallestNodeHoldingIt() {
    QFETCH(quint64, byte);
    QFETCH(QString, label);
    QFETCH(quint64, offset);
    QFETCH(quint64, length);
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);
    QTest::mouseClick(Controls().Hex()->viewport(), Qt::LeftButton, {}, PointOfByte(byte));
    QCOMPARE(QString::fromStdString(Selected()->Label), label);
    QCOMPARE(Selected()->Offset, offset);
    QCOMPARE(Selected()->Length, length);
    QCOMPARE(Controls().Hex()->MarkedOffset(), offset);
    QCOMPARE(Controls().Hex()->MarkedLength(), length);
    // A selection made from the hex view must also open the branch above the node, or its row
    // would stay hidden in the tree.
    QVERIFY(Controls().Tree()->isExpanded(Controls().Tree()->currentIndex().parent()));
  }

  void ClickBesideTheBytesSelectsNothingNew() {
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);
    viewer::HexView& hex = *Controls().Hex();
    // One line past the last one, to bring the view down to its end and leave room below the bytes
    // for the first click.
    hex.ScrollToLine(hex.LineCount());
    // Below the last line, and on the offset column.
    QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, QPoint(hex.viewport()->width() / 2, hex.viewport()->height() - 2));
    QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(Selected()->Frame->ID, std::string("TIT2"));
  }

  void FindingSelectsItsNode() {
    // The tag declares no size, so its frames lie outside it: bytes that belong to nothing.
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(-1);
    QVERIFY(Controls().FindingList()->count() > 0);
    Controls().FindingList()->setCurrentRow(0);
    QCOMPARE(Selected()->Kind, taglayout::NodeKind::Unknown);
    // A finding's text opens with the offset of its node, which ties the row in the list to the
    // node that it selects.
    QVERIFY(Controls().FindingList()->item(0)->text().startsWith(QString::number(Selected()->Offset) + ": "));
  }

  void TabThroughEveryControlKeepsTheSelection() {
    // The tag declares no size, so there are findings, whose list takes the focus on the way.
    const Bytes image = StandardImage();
    const TempFile file(image);
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);  // the TIT2 frame at offset 10
    QVERIFY(Controls().FindingList()->count() > 0);
    QCOMPARE(Selected()->Offset, quint64{10});
    // Taken before the focus moves, so the check of the saved bytes does not rest on the selection
    // it is meant to prove unchanged.
    const auto selectedLength = static_cast<std::ptrdiff_t>(Selected()->Length);
    // Key presses move the focus between widgets only in the active window, so the test waits
    // until the inspector is that.
    QApplication::setActiveWindow(&Inspector());
    QVERIFY(QTest::qWaitForWindowActive(&Inspector()));
    Controls().Tree()->setFocus(Qt::OtherFocusReason);
    // The tab order after the tree, where the walk begins. A control added to the window or moved
    // in it changes this list and the count of steps back further down.
    const std::vector<QWidget*> order = {Controls().Hex(),          Controls().ValueText(),   Controls().FindingList(),
                                         Controls().PlayersTable(), Controls().CodePageBox(), Controls().HexOffsetsBox(),
                                         Controls().SaveButton()};
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
      // A view that makes its first row current when it takes the focus would move the selection
      // here, and Save would then write other bytes than the user chose.
      QCOMPARE(Selected()->Offset, quint64{10});
    }
    const std::string target = Folder->Join("TIT2.bin");
    Prompts->SaveAnswers = {target};
    // Space presses the focused button, so the save shows that the first node was still the chosen
    // one after the whole round. Four steps back from this button lead over the offsets box, the
    // code page box and the players' table to the findings.
    QTest::keyClick(Controls().SaveButton(), Qt::Key_Space);
    QCOMPARE(ReadText(target), std::string(image.begin() + 10, image.begin() + 10 + selectedLength));
    // The keyboard in the findings list still selects their nodes.
    for (int back = 0; back < 4; ++back) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Controls().FindingList());
    QTest::keyClick(Controls().FindingList(), Qt::Key_Down);
    QCOMPARE(Selected()->Kind, taglayout::NodeKind::Unknown);
    // Tab into a tree with nothing selected selects nothing either.
    Dialog->LoadFile(file.Path());
    QVERIFY(Selected() == nullptr);
    Controls().Hex()->setFocus(Qt::OtherFocusReason);
    // Backwards from the hex view, the tree's next neighbour, so the tree takes the focus from the
    // Tab key and not from a call.
    QTest::keyClick(Controls().Hex(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Controls().Tree());
    QVERIFY(Selected() == nullptr);
    QVERIFY(!Controls().SaveButton()->isEnabled());
    QTest::keyClick(Controls().Tree(), Qt::Key_Down);  // the keys then choose
    QVERIFY(Selected() != nullptr);
    QVERIFY(Controls().SaveButton()->isEnabled());
  }

  // The picture preview

  void PicturePreviewIsScaledAndNamed_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("small, as it is") << QSize(4, 3) << QSize(4, 3);
    // Scaled by a quarter to keep its shape: 640 / 4 = 160 and 160 / 4 = 40.
    QTest::newRow("wide, scaled to the box") << QSize(640, 160) << QSize(160, 40);
  }
  void PicturePreviewIsScaledAndNamed() {
    QFETCH(QSize, picture);
    QFETCH(QSize, preview);
    // The tag is made longer for the wide picture: one that ended at 600 would leave 600 - 66 =
    // 534 bytes for the PNG.
    const TempFile file(InspectedImage(picture, 8192));
    MakeShown().LoadFile(file.Path());
    const QString caption = QStringLiteral("PNG, %1 x %2 pixels").arg(picture.width()).arg(picture.height());
    // The frame, as a double-click on its row selects it, shows the picture of its image.
    DoubleClickListRow(4);
    QCOMPARE(Selected()->Kind, taglayout::NodeKind::Frame);
    QCOMPARE(Controls().PictureCaption()->text(), caption);
    QCOMPARE(Controls().Preview()->pixmap().size(), preview);
    // Its own summary comes first, the list's raw bytes last.
    const QString description = Controls().ValueText()->toPlainText();
    // The text has two parts, the node's own summary and what the list says of the same row, and
    // the order is checked by where each begins.
    QVERIFY(description.indexOf(QStringLiteral("Frame APIC")) < description.indexOf(QStringLiteral("In the list:")));
    QVERIFY(description.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("offset 43")));
    QTest::mouseClick(Controls().Hex()->viewport(), Qt::LeftButton, {}, PointOfByte(kImageOffset));
    QCOMPARE(Controls().PictureCaption()->text(), caption);
    QCOMPARE(Controls().Preview()->pixmap().size(), preview);
    // A field of the frame other than the image shows none.
    QTest::mouseClick(Controls().Hex()->viewport(), Qt::LeftButton, {}, PointOfByte(43 + 10));
    QVERIFY(Controls().PictureCaption()->text().isEmpty());
  }

  // The picture data here is not an image that Qt can decode. The caption has to say so, and no
  // pixmap may be left in the preview.
  void UndecodablePictureSaysSo() {
    const TempFile file(Id3Image().V2Header(3, 0, 590).Frame("APIC", PictureFrameBody()).PadTo(600).bytes());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(0);
    // The tag's header, the frame's header and 14 bytes into the frame's body make offset 34.
    QTest::mouseClick(Controls().Hex()->viewport(), Qt::LeftButton, {}, PointOfByte(10 + 10 + 14));
    QVERIFY2(Controls().PictureCaption()->text().contains("cannot be shown"), qPrintable(Controls().PictureCaption()->text()));
    QVERIFY(Controls().Preview()->pixmap().isNull());
  }

  // A file that another program cuts short while it is shown

  void CutSeenByTheHexViewIsToldAndLaidOutAgain() {
    // Audio over four pages: the last lines of the hex view lie in pages that the cut takes.
    const TempFile file(Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(1024).AudioTo(16000)
                            .V1Block("V1 Title", "", "", "", "", 0, 0).bytes());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(0);
    // The notice starts hidden, so its later showing is the work of the cut.
    QVERIFY(Controls().ChangeNotice()->isHidden());
    // truncate shortens the same file in place, so a mapping of it loses its pages past the new
    // end. Reading such a page raises SIGBUS instead of returning an error, which is why the
    // viewer must handle it. 4096 leaves the first of the four pages whole.
    QCOMPARE(truncate(file.Path().c_str(), 4096), 0);
    viewer::HexView& hex = *Controls().Hex();
    hex.ScrollToLine(hex.LineCount() - 1);
    // Paints at once, which makes the view read the lines that the cut took. The notice may follow
    // through the event loop, so it is waited for.
    hex.viewport()->repaint();
    QTRY_VERIFY(!Controls().ChangeNotice()->isHidden());
    QVERIFY(Controls().ChangeNotice()->text().contains("The file changed while it was shown"));
    QVERIFY(!Controls().LayOutAgainButton()->isHidden());

    QTest::mouseClick(Controls().LayOutAgainButton(), Qt::LeftButton);
    QVERIFY(Controls().ChangeNotice()->isHidden());
    QVERIFY(Controls().LayOutAgainButton()->isHidden());
    // Laying out again reads the file at its new size, so the tree and the hex view must both stop
    // at 4096 bytes.
    QCOMPARE(Root()->Length, quint64{4096});
    QCOMPARE(hex.LineCount(), quint64{4096 / viewer::HexView::kBytesPerLine});
  }

  // Here the preview is the first to read the lost bytes. The test selects the image node by a
  // direct call, because a click through PointOfByte would scroll the hex view and let it find the
  // cut first.
  void CutSeenByThePreviewIsToldAtOnce() {
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(4);
    // Cut to nothing, so no byte of the picture is left to read. The layout tree is already built,
    // and its nodes can still be searched.
    QCOMPARE(truncate(file.Path().c_str(), 0), 0);
    // No event is handled in between: the hex view has not painted since the cut.
    Inspector().SelectNode(taglayout::SmallestNodeHolding(*Root(), kImageOffset));
    QVERIFY(!Controls().PictureCaption()->text().isEmpty());
    // Checked without waiting: the notice has to be there by the time SelectNode returns.
    QVERIFY(!Controls().ChangeNotice()->isHidden());
  }

  // Save bytes

  void SaveBytesWritesTheNodesStoredBytes_data() {
    QTest::addColumn<quint64>("byte");  // clicked in the hex view
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("length");
    const auto pictureSize = static_cast<quint64>(PngBytes({4, 3}).size());
    QTest::newRow("picture") << kImageOffset << kImageOffset << pictureSize;
    QTest::newRow("ID3v1 title") << quint64{610} << quint64{603} << quint64{30};
    // Byte 11 lies in the TIT2 frame's header, 10 to 19, so 10 bytes are saved and not the whole
    // frame of 16.
    QTest::newRow("frame header") << quint64{11} << quint64{10} << quint64{10};
  }
  void SaveBytesWritesTheNodesStoredBytes() {
    QFETCH(quint64, byte);
    QFETCH(quint64, offset);
    QFETCH(quint64, length);
    const Bytes image = InspectedImage();
    const TempFile file(image);
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(-1);
    // With no node selected there are no bytes to save, so the button is off until the click
    // below.
    QVERIFY(!Controls().SaveButton()->isEnabled());
    QTest::mouseClick(Controls().Hex()->viewport(), Qt::LeftButton, {}, PointOfByte(byte));
    const std::string target = Folder->Join("node.bin");
    // The target already holds more than the node's bytes. If the save did not cut the old file,
    // the rest of the x's would show in the comparison.
    WriteText(target, std::string(5000, 'x'));
    Prompts->SaveAnswers = {target};
    Controls().SaveButton()->click();
    QCOMPARE(Prompts->SaveChoices.size(), std::size_t{1});
    QCOMPARE(Prompts->SaveChoices[0].Filters.back().Label, std::string("All File(*.*)"));
    // The first save starts in the folder of the inspected file.
    QCOMPARE(Prompts->SaveFolders[0], viewer::FolderOf(file.Path()));
    QVERIFY(Prompts->DebugMessages.empty());
    const std::string expected(image.begin() + static_cast<std::ptrdiff_t>(offset),
                               image.begin() + static_cast<std::ptrdiff_t>(offset + length));
    QCOMPARE(ReadText(target), expected);
    // The inspected file itself must be left as it was.
    QCOMPARE(ReadText(file.Path()), std::string(image.begin(), image.end()));
  }

  void SaveBytesSuggestsANameAndTypeAndKeepsItsFolder_data() {
    QTest::addColumn<int>("row");       // of the list, opened in the inspector
    // 0 can stand for no click because no row here needs the file's first byte.
    QTest::addColumn<quint64>("byte");  // clicked in the hex view then, when not 0
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("firstFilter");
    QTest::newRow("frame") << 3 << quint64{0} << "TPE1.bin" << "*" << "All File(*.*)";
    // Named after the picture type, 3 for a front cover, with the extension taken from the image.
    // Other nodes are named after their frame ID or label and get .bin.
    QTest::newRow("PNG picture") << -1 << kImageOffset << "cover.png" << "png" << "PNG image(*.png)";
    QTest::newRow("ID3v1 field") << 0 << quint64{0} << "title.bin" << "*" << "All File(*.*)";
    QTest::newRow("padding") << -1 << quint64{599} << "padding.bin" << "*" << "All File(*.*)";
  }
  void SaveBytesSuggestsANameAndTypeAndKeepsItsFolder() {
    QFETCH(int, row);
    QFETCH(quint64, byte);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, firstFilter);
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(row);
    if (byte != 0) QTest::mouseClick(Controls().Hex()->viewport(), Qt::LeftButton, {}, PointOfByte(byte));
    const TempFolder elsewhere;
    // The first answer saves into another folder and the second, with no value, cancels. The
    // second dialog is opened just to see where it starts.
    Prompts->SaveAnswers = {elsewhere.Join("first.bin"), std::nullopt};
    Inspector().OnSaveBytes();
    Inspector().OnSaveBytes();
    QCOMPARE(Prompts->SuggestedNames.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(Prompts->SuggestedNames[0]), name);
    QCOMPARE(QString::fromStdString(Prompts->SaveChoices[0].DefaultExtension), extension);
    QCOMPARE(QString::fromStdString(Prompts->SaveChoices[0].Filters[0].Label), firstFilter);
    // The second dialog starts where the first saved.
    QCOMPARE(Prompts->SaveFolders[0], viewer::FolderOf(file.Path()));
    QCOMPARE(Prompts->SaveFolders[1], viewer::FolderOf(elsewhere.Join("first.bin")));
  }

  // A dialog runs an event loop, so another file can be loaded while it is open. The bytes must
  // come from the node and file chosen before, not from those shown when the dialog returns.
  void LoadDuringTheSaveDialogDoesNotChangeWhatIsSaved() {
    const Bytes image = InspectedImage();
    const TempFile file(image);
    const TempFile other(SingleFrameImage("TALB", {0x00, 'X'}));
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);
    const std::string target = Folder->Join("frame.bin");
    Prompts->SaveAnswers = {target};
    // Runs while the fake dialog is asked for a name, in place of what a user or another program
    // might do in that time.
    Prompts->WhileSaveAsked = [&] { Dialog->LoadFile(other.Path()); };
    Inspector().OnSaveBytes();
    // The whole TIT2 frame with its header, 10 up to 26, from the first file, while the inspector
    // already shows the second one of 600 bytes.
    QCOMPARE(ReadText(target), std::string(image.begin() + 10, image.begin() + 26));
    QCOMPARE(Root()->Length, quint64{600});
  }

  // The cut comes after the save began and before its bytes are read. The save must then report it
  // once and leave no file behind, not even an empty one.
  void SaveOfAFileCutWhileShownIsRefused() {
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(4);
    const std::string target = Folder->Join("picture.bin");
    Prompts->SaveAnswers = {target};
    Prompts->WhileSaveAsked = [&] { QCOMPARE(truncate(file.Path().c_str(), 0), 0); };
    Inspector().OnSaveBytes();
    QCOMPARE(Prompts->Messages.size(), std::size_t{1});
    QVERIFY(Prompts->Messages[0].contains("lay it out again"));
    QVERIFY(!std::filesystem::exists(target));
    QVERIFY(!Controls().ChangeNotice()->isHidden());
  }

  // A cut made before the save is noticed before a name is asked, unlike in the test above, where
  // it falls within the dialog.
  void SaveOfAFileCutBeforeAsksNoNameAndFocusTellsTheCut() {
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);
    QVERIFY(Controls().ChangeNotice()->isHidden());
    QCOMPARE(truncate(file.Path().c_str(), 0), 0);
    // Coming back to the window tells the cut, with no repaint past the new end.
    QApplication::setActiveWindow(Dialog.get());
    QApplication::setActiveWindow(&Inspector());
    QTRY_VERIFY(!Controls().ChangeNotice()->isHidden());
    // An answer is ready, so the empty SaveChoices below proves that the dialog was not asked, not
    // that it lacked a reply.
    Prompts->SaveAnswers = {Folder->Join("frame.bin")};
    Inspector().OnSaveBytes();
    QVERIFY(Prompts->SaveChoices.empty());
    QCOMPARE(Prompts->Messages.size(), std::size_t{1});
    QVERIFY(Prompts->Messages[0].contains("lay it out again"));
  }

  // A cancelled dialog passes without a message, while a name that cannot be opened gives exactly
  // one.
  void SaveThatCannotOpenSaysSoAndCancelWritesNothing() {
    const TempFile file(InspectedImage());
    MakeShown().LoadFile(file.Path());
    Dialog->OpenInspector(2);
    // The second path lies in a folder that does not exist, so opening the file for writing fails.
    Prompts->SaveAnswers = {std::nullopt, Folder->Join("missing/frame.bin")};
    Inspector().OnSaveBytes();
    QVERIFY(Prompts->DebugMessages.empty());
    Inspector().OnSaveBytes();
    QCOMPARE(Prompts->DebugMessages.size(), std::size_t{1});
    QCOMPARE(Prompts->DebugMessages[0], QStringLiteral("Error: File couldn't open!"));
    // No entry in the folder: neither attempt left a file, and the missing folder was not created.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(Folder->Path()), {}), 0);
  }

  // The rectangle in the settings file

  void NotOpenAtStartAndNothingSavedUnlessOpened() {
    MakeShown();
    QVERIFY(Window().Inspector() == nullptr);
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    // Escape closes the main window, which writes the settings. The file must hold something
    // first, or the search for the section would also succeed on a file that was not written.
    QVERIFY(!ReadText(IniPath()).empty());
    QCOMPARE(ReadText(IniPath()).find("[InspectorWindow]"), std::string::npos);
  }

  void RectangleIsSavedAfterTheOtherTwo() {
    MakeShown();
    Dialog->OpenInspector(-1);
    // geometry() leaves out the window's frame, while the settings hold the outer rectangle, so
    // that one is taken once the move has come through.
    Inspector().setGeometry(QRect(60, 70, 500, 400));
    QTRY_COMPARE(Inspector().geometry(), QRect(60, 70, 500, 400));
    const WindowRect outer = viewer::OuterRect(Inspector());
    Inspector().close();  // closed before the end, its last rectangle is kept all the same
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    const std::string text = ReadText(IniPath());
    // The brackets are part of the search, so [Window] is not found inside [SettingWindow]. A
    // section that is missing on the left gives npos, the largest value, and fails the comparison.
    QVERIFY(text.find("[SettingWindow]") < text.find("[Window]"));
    QVERIFY(text.find("[Window]") < text.find("[InspectorWindow]"));
    QCOMPARE(Settings->StoredRect(viewer::kInspectorWindowSection), outer);
  }

  // The offscreen screen is 800x800 and its frame 2 pixels on every side.
  void StoredRectangleIsRestored_data() {
    QTest::addColumn<WindowRect>("stored");
    QTest::addColumn<WindowRect>("restored");
    // The four numbers are left, top, right and bottom, so this is a window of 600 x 400.
    QTest::newRow("on the screen, exactly") << WindowRect{100, 120, 700, 520} << WindowRect{100, 120, 700, 520};
    // 584 - 100 = 484 and 424 - 100 = 324. Less the frame's 2 pixels on both sides, that is a
    // smallest content of 480 x 320. The top left corner stays where it was.
    QTest::newRow("below the minimum") << WindowRect{100, 100, 110, 110} << WindowRect{100, 100, 584, 424};
    // The 600 x 400 window keeps its size and is moved back until its right and bottom edges meet
    // those of the screen at 800.
    QTest::newRow("off the screen") << WindowRect{900, 700, 1500, 1100} << WindowRect{200, 400, 800, 800};
  }
  void StoredRectangleIsRestored() {
    QFETCH(WindowRect, stored);
    QFETCH(WindowRect, restored);
    // Stored before the main window is made, as a previous run would have left it.
    Settings->SaveRect(viewer::kInspectorWindowSection, stored);
    MakeShown();
    Dialog->OpenInspector(-1);
    QTRY_COMPARE(viewer::OuterRect(Inspector()), restored);
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    // On closing, the corrected rectangle replaces the stored one, so the next start needs no
    // correction.
    QCOMPARE(Settings->StoredRect(viewer::kInspectorWindowSection), restored);
  }
};

QTEST_MAIN(InspectorWindowTest)
#include "InspectorWindowTest.moc"
