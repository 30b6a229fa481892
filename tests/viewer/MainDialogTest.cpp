// SPDX-License-Identifier: MIT
#include "MainDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "CutCellDelegate.h"
#include "FakePrompts.h"
#include "MainDialogAccess.h"
#include "MainWindowFixture.h"
#include "ReadStatus.h"
#include "TagReader.h"
#include "TempFile.h"
#include "TextFile.h"
#include "TemplateFont.h"
#include "ViewerFixtures.h"
#include "WindowGeometry.h"
#include "WindowPlacement.h"

using testsupport::TempFile;
using testsupport::TempFolder;
using viewer::MainDialog;
using viewer::WindowRect;
using namespace viewertest;

// Runs the main window's loading, drops, menu, copying, export, layout and saved rectangles as a
// user would, and checks what the list and the files then hold. Each test builds its window with
// Make or MakeShown from the fixture and reads its private parts through Window(). Prompts takes
// the place of boxes, file dialogs and the popup menu: a test scripts the answers first, acts,
// then inspects what was asked. Work the window puts off until the event loop runs is awaited with
// the QTRY macros. Rectangles must be stored in Settings before the window is made, because it
// restores them while starting.
Q_DECLARE_METATYPE(QContextMenuEvent::Reason)
Q_DECLARE_METATYPE(WindowRect)
Q_DECLARE_METATYPE(tagread::ReadStatus)

namespace {

// A file that cannot be opened reads as a marker text, not as empty bytes. Otherwise the export
// case that expects an empty file would also pass when no file had been written at all.
QByteArray FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The load-error box's text, as the user sees it.
QString Status(tagread::ReadStatus status) {
  // The status goes in as its enum number. The box goes on after this text with a blank line, the
  // path and the reason, so callers compare only the start or append the rest themselves.
  return QStringLiteral("タグの読み込み時にエラーが発生しました(%1)。").arg(int(status));
}

// What a failed load was given.
enum class LoadTarget { MissingFile, Folder, ShortFile, OversizedExtendedHeader, FifoWithoutWriter };

// Where a drop lands.
enum class DropTarget { Window, PathField, List, Button };

// How the keyboard asks for the popup menu.
enum class MenuRequest { MenuKey, ShiftF10 };

// What stands at an export's name that cannot be opened.
enum class UnopenableTarget { MissingFolder, FolderAtTheName, FifoAtTheName, LinkToADevice };

// A tag of many short text frames, more rows than the list shows at once.
Bytes ManyFramesImage(int frames) {
  Id3Image image;
  image.V2Header(3);
  // Each body is the encoding byte 0, then "r" and one digit that cycles through 0 to 9, so frame
  // 12 reads "r2". The texts repeat, so they cannot identify a row; use row numbers for that.
  for (int i = 0; i < frames; ++i) image.Frame("TIT2", {0x00, 'r', static_cast<std::uint8_t>('0' + i % 10)});
  // The 600 extra bytes keep even an image of few frames above the 512 bytes under which a load
  // fails. The ID3v1 block has to come last, and its rows stand before the frame rows in the list.
  return image.PadTo(image.size() + 600).V1Block("Many", "", "", "", "", 0, 0).bytes();
}

}  // namespace

// These stand outside the unnamed namespace because the macro specializes a Qt template at global
// scope. They must also come before the test class, whose addColumn and QFETCH calls need the
// types registered.
Q_DECLARE_METATYPE(LoadTarget)
Q_DECLARE_METATYPE(DropTarget)
Q_DECLARE_METATYPE(MenuRequest)
Q_DECLARE_METATYPE(UnopenableTarget)

class MainDialogTest : public QObject, MainWindowFixture {
  Q_OBJECT

 private:
  // Reads the display text through the view's model, so it is what the user sees and not the
  // record behind it. An invalid index also yields an empty text, so check Rows() before relying
  // on an empty cell.
  QString Cell(int row, int column) const { return Window().TagList()->model()->index(row, column).data().toString(); }
  int Rows() const { return Window().TagList()->model()->rowCount(); }
  // Makes the row current, and the view's own selection rules then select it. No mouse or menu
  // event is sent, so the popup menu stays out of it.
  void Select(int row) { Window().TagList()->setCurrentIndex(Window().TagList()->model()->index(row, 0)); }
  // The centre of the row's first cell in viewport coordinates, as RightClick takes them. The row
  // must be scrolled into sight for a click there to hit it.
  QPoint RowPoint(int row) const { return Window().TagList()->visualRect(Window().TagList()->model()->index(row, 0)).center(); }
  // Where the keyboard opens the menu: below the row's first cell, in screen coordinates.
  QPoint BelowRow(int row) const {
    // QRect::bottom() is the last pixel row inside the cell, hence the added 1. A cell with top 20
    // and height 18 has its bottom at 37, and the menu is expected at 38.
    const QRect cell = Window().TagList()->visualRect(Window().TagList()->model()->index(row, 0));
    return Window().TagList()->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
  }
  // selectedRows() counts a row only when all of its columns are selected, so a half-selected row
  // would read as -1, just like no selection. The data tables use the same -1.
  int SelectedRow() const {
    const QModelIndexList selected = Window().TagList()->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
  }

  // A right press as the user makes it: the view selects the row, then the menu event.
  void RightClick(QPoint point, bool press, QContextMenuEvent::Reason reason) {
    QWidget* viewport = Window().TagList()->viewport();
    // Without the press only the menu event arrives and the selection stays as it was. That is how
    // the tests reach the cases of nothing selected and of the menu key.
    if (press) {
      QTest::mousePress(viewport, Qt::RightButton, {}, point);
      QTest::mouseRelease(viewport, Qt::RightButton, {}, point);
    }
    QContextMenuEvent event(reason, point, viewport->mapToGlobal(point));
    // sendEvent returns after the event is handled, so the caller can look at MenuPoints at once
    // without waiting.
    QApplication::sendEvent(viewport, &event);
  }

  // The drag's enter and drop; the load waits until the drop has returned to the source.
  void SendDrop(QWidget* target, const QList<QUrl>& urls, bool expectAccepted) {
    // The events hold only a pointer to this object, which is gone once SendDrop returns. A load
    // that runs later therefore has to work from a path taken out of it during the drop.
    QMimeData mime;
    mime.setUrls(urls);
    // Copy and move are both offered, but the window must answer with copy: a source that is told
    // its file was moved may delete it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // A failed check leaves only this helper, not the test that called it. QtTest still counts the
    // test as failed, but the caller's next lines run.
    QCOMPARE(enter.isAccepted(), expectAccepted);
    if (expectAccepted) QCOMPARE(enter.dropAction(), Qt::CopyAction);
    // The drop is sent even after a refused enter, so the drop handler has to refuse remote
    // addresses by itself and cannot lean on the enter handler.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    QCOMPARE(drop.isAccepted(), expectAccepted);
  }

 private slots:
  // QtTest calls this once, before the first init, so the font substitutes are in place when the
  // first window is made. The size and text-width checks depend on the fonts.
  void initTestCase() { viewer::InstallTemplateFontSubstitutes(); }

  // Runs before each test and also before each row of its data table, with cleanup after it. A row
  // therefore finds no window or prompt record from the row before.
  void init() { Start(); }
  void cleanup() { Stop(); }

  // Loading

  void LoadFillsRowsInOrderAndShowsPath() {
    const TempFile file(StandardImage());
    Make().LoadFile(file.Path());
    QVERIFY(Prompts->Messages.empty());
    // Rows 0 and 1 come from the ID3v1 block and rows 2 to 4 from the frames, the picture last.
    // Many later tests use these numbers directly, so a change to StandardImage moves them all.
    QCOMPARE(Rows(), 5);
    QCOMPARE(Cell(0, 0), QStringLiteral("[v1]title"));
    QCOMPARE(Cell(0, 4), QStringLiteral("V1 Title"));
    QCOMPARE(Cell(1, 4), QStringLiteral("Hélène"));
    QCOMPARE(Cell(1, 1), QString());
    QVERIFY(Cell(2, 0).startsWith("[v2.3]"));
    QCOMPARE(Cell(2, 1), QStringLiteral("TIT2"));
    // The size counts the encoding byte as well: 1 for it and 5 for "Hello".
    QCOMPARE(Cell(2, 2), QStringLiteral("6"));
    QCOMPARE(Cell(2, 3), QStringLiteral("0(ISO-8859-1)"));
    QCOMPARE(Cell(2, 4), QStringLiteral("Hello"));
    QCOMPARE(Cell(3, 4), QStringLiteral("日本"));
    QCOMPARE(Cell(4, 1), QStringLiteral("APIC"));
    QCOMPARE(Cell(4, 3), QStringLiteral("(Binary Data)"));
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(file.Path()));
  }

  void RowIsRecordOfTheReader() {
    const TempFile file(StandardImage());
    Make().LoadFile(file.Path());
    tagread::RecordList expected;
    // The same file is read a second time without the window, and that result is the measure. The
    // test so follows changes in the reader and fails only where the window alters, drops or
    // reorders records.
    tagread::TagReader().ReadTags(file.Path(), expected);
    QCOMPARE(Window().Records().size(), expected.size());
    QCOMPARE(static_cast<std::size_t>(Rows()), expected.size());
    for (int row = 0; row < Rows(); ++row) {
      const tagread::TagRecord& record = expected[static_cast<std::size_t>(row)];
      const QStringList cells = {QString::fromStdString(record.TagName), QString::fromStdString(record.TagID),
                                 QString::fromStdString(record.Size), QString::fromStdString(record.Encoding),
                                 QString::fromStdString(record.Attribute)};
      for (int column = 0; column < 5; ++column) QCOMPARE(Cell(row, column), cells[column]);
      // Data has no column in the list, so it can be compared only through the window's own
      // records.
      QCOMPARE(Window().Records()[static_cast<std::size_t>(row)].Data, record.Data);
    }
  }

  void FailedLoadShowsCodeAndListsWhatWasRead_data() {
    QTest::addColumn<LoadTarget>("target");
    QTest::addColumn<tagread::ReadStatus>("status");
    QTest::addColumn<int>("rows");
    QTest::newRow("missing file") << LoadTarget::MissingFile << tagread::kCannotOpen << 0;
    QTest::newRow("folder") << LoadTarget::Folder << tagread::kCannotOpen << 0;
    QTest::newRow("under 512 bytes") << LoadTarget::ShortFile << tagread::kFileTooShort << 0;
    // The ID3v1 block has already been read when the ID3v2 header is refused, so its one row must
    // still be listed after the box is closed.
    QTest::newRow("extended header too large, ID3v1 listed")
        << LoadTarget::OversizedExtendedHeader << tagread::kExtendedHeaderTooLarge << 1;
    QTest::newRow("FIFO without a writer, not waited on") << LoadTarget::FifoWithoutWriter << tagread::kCannotOpen << 0;
  }
  void FailedLoadShowsCodeAndListsWhatWasRead() {
    QFETCH(LoadTarget, target);
    QFETCH(tagread::ReadStatus, status);
    QFETCH(int, rows);
    // A good file is loaded first so that there are old rows to clear and an old path to show
    // while the box is open. With an empty window both checks would prove nothing.
    const TempFile previous(StandardImage());
    const TempFile shortFile(Bytes(100, 0));
    const TempFile rejected(OversizedExtendedHeaderImage());
    std::string path;
    switch (target) {
      case LoadTarget::MissingFile: path = Folder->Join("missing.mp3"); break;
      case LoadTarget::Folder: path = Folder->Path(); break;
      case LoadTarget::ShortFile: path = shortFile.Path(); break;
      case LoadTarget::OversizedExtendedHeader: path = rejected.Path(); break;
      case LoadTarget::FifoWithoutWriter:
        path = Folder->Join("pipe.mp3");
        // Nothing opens the other end of this pipe. A plain blocking open for reading would wait
        // for a writer forever and hang the whole test run.
        QCOMPARE(mkfifo(path.c_str(), 0600), 0);
        break;
    }

    Make().LoadFile(previous.Path());
    // While the box is open the list is already empty and the field shows the former path.
    int rowsDuringBox = -1;
    QString pathDuringBox;
    // Runs inside the LoadFile call below, while the box counts as open. It captures local
    // variables by reference, so no box may be shown after this test has returned. If it never
    // ran, rowsDuringBox would still be -1.
    Prompts->WhileMessageShown = [&] {
      rowsDuringBox = Rows();
      pathDuringBox = Window().PathEdit()->text();
    };
    Dialog->LoadFile(path);

    QCOMPARE(Prompts->Messages.size(), std::size_t{1});
    // The fixed text, then the path and why, as orvalis-tags says it.
    QVERIFY2(Prompts->Messages[0].startsWith(Status(status) + QStringLiteral("\n\n") + QString::fromStdString(path) + ": "),
             qPrintable(Prompts->Messages[0]));
    QVERIFY(Window().TagList()->viewport()->findChild<QLabel*>()->isHidden());  // no "no tag" notice
    QCOMPARE(rowsDuringBox, 0);
    QCOMPARE(pathDuringBox, QString::fromStdString(previous.Path()));
    // Rows found before the failure appear only after the box: in the extended-header case the
    // list held 0 rows while it was open and holds 1 now.
    QCOMPARE(Rows(), rows);
    QCOMPARE(Window().Records().size(), static_cast<std::size_t>(rows));
    if (rows > 0) QCOMPARE(Cell(0, 4), QStringLiteral("Only V1"));
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(path));
  }

  void FileWithoutTagsListsNothingWithoutBox() {
    // 600 bytes are enough to pass the length check, and a file of nothing but 0x55 has neither
    // the "ID3" nor the "TAG" mark. The load succeeds and simply finds no records.
    const TempFile file(Bytes(600, 0x55));
    Make().LoadFile(file.Path());
    QVERIFY(Prompts->Messages.empty());
    QCOMPARE(Rows(), 0);
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(file.Path()));
  }

  void EveryLoadShowsTheFirstRowWithNoneSelected_data() {
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("another file") << false;
    QTest::newRow("the same file again") << true;
  }
  void EveryLoadShowsTheFirstRowWithNoneSelected() {
    QFETCH(bool, sameFile);
    // Both images hold far more rows than the view shows, so a scroll position kept from the first
    // file would still be possible in the second and would be noticed.
    const TempFile many(ManyFramesImage(300));
    const TempFile other(ManyFramesImage(250));
    MakeShown().LoadFile(many.Path());
    Window().TagList()->setFocus();
    // Gives the End key a current row to start from. End then moves to the last row, which leaves
    // the list scrolled, with a selection and a current index for the load to clear.
    Select(0);
    QTest::keyClick(Window().TagList(), Qt::Key_End);
    QTRY_VERIFY(Window().TagList()->verticalScrollBar()->value() > 0);
    Dialog->LoadFile(sameFile ? many.Path() : other.Path());
    // Lets queued layout and scrolling finish first, so that a late scroll back to the old
    // position would be caught by the checks below.
    QApplication::processEvents();
    QCOMPARE(Window().TagList()->verticalScrollBar()->value(), 0);
    QCOMPARE(Window().TagList()->indexAt(QPoint(5, 2)).row(), 0);
    QCOMPARE(SelectedRow(), -1);
    // The current index is checked apart from the selection: a view can keep a current row with
    // none selected, and the next arrow key would start from there.
    QVERIFY(!Window().TagList()->currentIndex().isValid());
  }

  void SecondLoadReplacesEverything() {
    const TempFile first(StandardImage());
    const TempFile second(SingleFrameImage("TALB", {0x00, 'X'}));
    Make().LoadFile(first.Path());
    Dialog->LoadFile(second.Path());
    QCOMPARE(Rows(), 1);
    QCOMPARE(Window().Records().size(), std::size_t{1});
    QCOMPARE(Cell(0, 1), QStringLiteral("TALB"));
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(second.Path()));
    // Loading the same file again must replace its row, not add a second one, so the count stays
    // at 1.
    Dialog->LoadFile(second.Path());
    QCOMPARE(Rows(), 1);
    QCOMPARE(Cell(0, 4), QStringLiteral("X"));
  }

  void OpenButtonLoadsTheChosenFile() {
    const TempFile file(StandardImage());
    Make();
    // The answers are used in order, one for each dialog: std::nullopt is a cancelled dialog, then
    // comes a chosen path.
    Prompts->OpenAnswers = {std::nullopt, file.Path()};
    Window().OpenButton()->click();  // cancelled: nothing changes
    QCOMPARE(Rows(), 0);
    QCOMPARE(Window().PathEdit()->text(), QString());
    Window().OpenButton()->click();
    QCOMPARE(Prompts->OpenAsked, 2);
    QCOMPARE(Rows(), 5);
  }

  void EnterOpensTheChooser_data() {
    QTest::addColumn<bool>("fromList");
    QTest::newRow("button focused") << false;
    QTest::newRow("list focused") << true;
  }
  void EnterOpensTheChooser() {
    QFETCH(bool, fromList);
    const TempFile file(StandardImage());
    MakeShown();
    QVERIFY(Window().OpenButton()->hasFocus() || QApplication::focusWidget() == Window().OpenButton());
    Dialog->LoadFile(file.Path());
    QWidget* focused = fromList ? static_cast<QWidget*>(Window().TagList()) : Window().OpenButton();
    focused->setFocus();
    if (fromList) Select(2);
    // With the list focused, Return must get past the view and still open the chooser. Row 2 is
    // selected in that case, so an item that could take the key is present.
    QTest::keyClick(focused, Qt::Key_Return);
    QTRY_COMPARE(Prompts->OpenAsked, 1);
    // Return must not end the dialog, as it can in a QDialog when it reaches an accepting button.
    QVERIFY(Dialog->isVisible());
  }

  // Drops

  void DropLoadsTheFirstLocalPath_data() {
    QTest::addColumn<DropTarget>("target");
    QTest::newRow("on the window") << DropTarget::Window;
    QTest::newRow("on the path field") << DropTarget::PathField;
    QTest::newRow("on the list") << DropTarget::List;
    QTest::newRow("on the button") << DropTarget::Button;
  }
  void DropLoadsTheFirstLocalPath() {
    QFETCH(DropTarget, target);
    const TempFile first(SingleFrameImage("TALB", {0x00, 'A'}));
    const TempFile second(StandardImage());
    MakeShown();
    QWidget* widget = nullptr;
    switch (target) {
      case DropTarget::Window: widget = Dialog.get(); break;
      case DropTarget::PathField: widget = Window().PathEdit(); break;
      // Item views receive drag events on their viewport, not on the outer widget, so the list's
      // case has to aim there.
      case DropTarget::List: widget = Window().TagList()->viewport(); break;
      case DropTarget::Button: widget = Window().OpenButton(); break;
    }
    // The web address is passed over, the first local path is loaded and the second is ignored.
    // One row reading "A" proves it, since the second file would have given five rows.
    SendDrop(widget,
             {QUrl(QStringLiteral("https://example.com/a.mp3")), QUrl::fromLocalFile(QString::fromStdString(first.Path())),
              QUrl::fromLocalFile(QString::fromStdString(second.Path()))},
             true);
    QTRY_COMPARE(Rows(), 1);
    QCOMPARE(Cell(0, 4), QStringLiteral("A"));
    QCOMPARE(Window().PathText(), first.Path());
  }

  void DropOfRemoteUrlsIsRefused() {
    MakeShown();
    SendDrop(Dialog.get(), {QUrl(QStringLiteral("https://example.com/a.mp3"))}, false);
    // Gives a load that was queued by mistake the chance to run before the path is checked.
    QCoreApplication::processEvents();
    QCOMPARE(Window().PathText(), std::string());
    QVERIFY(Prompts->Messages.empty());
  }

  void DropOfFolderIsLoadedLikeAnyPathOnceTheDropHasReturned() {
    MakeShown();
    SendDrop(Dialog.get(), {QUrl::fromLocalFile(QString::fromStdString(Folder->Path()))}, true);
    // The source must not wait on a box that waits on the user.
    QVERIFY(Prompts->Messages.empty());
    QTRY_COMPARE(Prompts->Messages.size(), std::size_t{1});
    QVERIFY(Prompts->Messages[0].startsWith(Status(tagread::kCannotOpen)));
    QVERIFY(Prompts->Messages[0].endsWith(QStringLiteral(": Is a directory")));
  }

  void DroppedNameThatIsNotUtf8ArrivesIntact() {
    // The bytes FF and FE cannot occur in UTF-8. A name like this survives only if the path is
    // kept as bytes from the drop to the open; decoding it into text would replace them.
    const std::string path = Folder->Join("\xFF\xFE.mp3");
    const Bytes image = StandardImage();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
    MakeShown();
    // Only the slashes are left unescaped in the folder part. The name is added already
    // percent-encoded, so no step here has to turn its bytes into characters.
    const QByteArray folder = QByteArray::fromStdString(Folder->Path() + "/").toPercentEncoding("/");
    SendDrop(Dialog.get(), {QUrl::fromEncoded("file://" + folder + "%FF%FE.mp3")}, true);
    QTRY_COMPARE(Rows(), 5);
    QVERIFY(Prompts->Messages.empty());
    // Compared as std::string, byte for byte. Going through a QString here would damage the very
    // bytes the test is about.
    QCOMPARE(Window().PathText(), path);
  }

  // The popup menu

  void MenuOnlyForSelectedFrameRow_data() {
    // A menu needs a selected row that is a frame. The table takes each condition away in turn: an
    // ID3v1 row is selected but has no menu, and a menu event over a frame row does nothing while
    // no row is selected.
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("clickedRow");  // -1: below the last row
    QTest::addColumn<bool>("press");
    QTest::addColumn<QContextMenuEvent::Reason>("reason");
    QTest::addColumn<bool>("menuShown");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("frame row") << -1 << 2 << true << QContextMenuEvent::Mouse << true << 2;
    QTest::newRow("picture row") << 0 << 4 << true << QContextMenuEvent::Mouse << true << 4;
    QTest::newRow("ID3v1 row") << -1 << 1 << true << QContextMenuEvent::Mouse << false << 1;
    QTest::newRow("nothing selected") << -1 << 2 << false << QContextMenuEvent::Mouse << false << -1;
    QTest::newRow("below the last row deselects") << 2 << -1 << true << QContextMenuEvent::Mouse << false << -1;
    QTest::newRow("menu key") << 2 << 2 << false << QContextMenuEvent::Keyboard << true << 2;
  }
  void MenuOnlyForSelectedFrameRow() {
    QFETCH(int, selectedBefore);
    QFETCH(int, clickedRow);
    QFETCH(bool, press);
    QFETCH(QContextMenuEvent::Reason, reason);
    QFETCH(bool, menuShown);
    QFETCH(int, selectedAfter);
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    // The menu is shown but its item is not chosen, so no save dialog may follow. The last check
    // of the test relies on this.
    Prompts->MenuAnswer = false;
    if (selectedBefore >= 0) Select(selectedBefore);
    // For -1 the point lies 4 pixels above the viewport's bottom edge, in the empty space under
    // the five rows. An image with many rows would put a row there and break the case.
    const QPoint point = clickedRow >= 0 ? RowPoint(clickedRow)
                                         : QPoint(20, Window().TagList()->viewport()->height() - 4);
    RightClick(point, press, reason);

    QCOMPARE(Prompts->MenuPoints.size(), menuShown ? std::size_t{1} : std::size_t{0});
    if (menuShown) {
      // A menu asked for by keyboard belongs below the selected row, whatever position the event
      // carries. One asked for by mouse opens exactly at the pointer.
      QCOMPARE(Prompts->MenuPoints[0], reason == QContextMenuEvent::Keyboard
                                           ? BelowRow(selectedAfter)
                                           : Window().TagList()->viewport()->mapToGlobal(point));
    }
    QCOMPARE(SelectedRow(), selectedAfter);
    QVERIFY(Prompts->SaveChoices.empty());
  }

  void ChosenMenuItemSavesTheFrame() {
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    const std::string target = Folder->Join("cover.jpg");
    Prompts->SaveAnswers = {target};
    // The press selects row 4, the menu item is chosen and the scripted path answers the save
    // dialog. MenuAnswer is not set here, so the test needs its default to mean that the item was
    // chosen.
    RightClick(RowPoint(4), true, QContextMenuEvent::Mouse);
    QCOMPARE(Prompts->SaveChoices.size(), std::size_t{1});
    QCOMPARE(FileBytes(target), ToQByteArray(PictureBytes()));
  }

  // The keyboard

  void KeyboardOpensTheMenuAtTheSelectedRow_data() {
    QTest::addColumn<MenuRequest>("request");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("menuShown");
    QTest::newRow("menu key on a frame row") << MenuRequest::MenuKey << 2 << true;
    QTest::newRow("shift F10 on the picture row") << MenuRequest::ShiftF10 << 4 << true;
    QTest::newRow("menu key on an ID3v1 row") << MenuRequest::MenuKey << 0 << false;
    QTest::newRow("shift F10 with nothing selected") << MenuRequest::ShiftF10 << -1 << false;
  }
  void KeyboardOpensTheMenuAtTheSelectedRow() {
    QFETCH(MenuRequest, request);
    QFETCH(int, selected);
    QFETCH(bool, menuShown);
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    const std::string target = Folder->Join("frame.bin");
    Prompts->SaveAnswers = {target};
    if (selected >= 0) Select(selected);
    // The keyboard request has to start at the list. The selection alone does not give it the
    // focus.
    Window().TagList()->setFocus();
    if (request == MenuRequest::MenuKey) {
      // What the platform sends for the Menu key: a context-menu event for the focused list.
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), Window().TagList()->mapToGlobal(QPoint()));
      QApplication::sendEvent(Window().TagList(), &event);
    } else {
      QTest::keyClick(Window().TagList(), Qt::Key_F10, Qt::ShiftModifier);
    }
    QCOMPARE(Prompts->MenuPoints.size(), menuShown ? std::size_t{1} : std::size_t{0});
    QCOMPARE(Prompts->SaveChoices.size(), menuShown ? std::size_t{1} : std::size_t{0});
    // The remaining checks need a recorded menu point and a saved file, and without a menu there
    // is neither.
    if (!menuShown) return;
    QCOMPARE(Prompts->MenuPoints[0], BelowRow(selected));
    QVERIFY(QFileInfo::exists(QString::fromStdString(target)));
  }

  void KeyboardMenuBringsAScrolledRowIntoSight() {
    const TempFile file(ManyFramesImage(300));
    MakeShown().LoadFile(file.Path());
    Prompts->MenuAnswer = false;
    Select(250);
    // Row 250 stays selected but is now far below the visible part. The window must scroll it back
    // before it works out the menu's place, or the menu would open outside the list.
    Window().TagList()->scrollToTop();
    QTest::keyClick(Window().TagList(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(Prompts->MenuPoints.size(), std::size_t{1});
    const QPoint inList = Window().TagList()->viewport()->mapFromGlobal(Prompts->MenuPoints[0]);
    // The point lies one pixel under the row, so for a row that ends exactly at the viewport's
    // lower edge y equals the height. That is why the upper bound is inclusive.
    QVERIFY(inList.y() > 0 && inList.y() <= Window().TagList()->viewport()->height());
  }

  void CtrlCCopiesTheSelectedRow_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("copied");
    QTest::newRow("frame row") << 2 << QStringLiteral("%1\tTIT2\t6\t0(ISO-8859-1)\tHello");
    // Five cells are joined by four tabs. The three middle texts are empty here, so all four tabs
    // stand side by side.
    QTest::newRow("ID3v1 row, three texts empty") << 1 << QStringLiteral("[v1]artist\t\t\t\tHélène");
    QTest::newRow("nothing selected leaves the clipboard") << -1 << QStringLiteral("before");
  }
  void CtrlCEscapesControlsAsTheCommandLineDoes() {
    // UTF-8 "A", TAB, "B", LF, "C", DEL, U+0085 (a C1 control), "\", "é".
    const TempFile file(SingleFrameImage("TIT2", {0x03, 'A', 0x09, 'B', 0x0A, 'C', 0x7F, 0xC2, 0x85, '\\', 0xC3, 0xA9}));
    MakeShown().LoadFile(file.Path());
    Select(0);
    Window().TagList()->setFocus();
    QTest::keyClick(Window().TagList(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    // A raw TAB in the attribute would split the line into six fields. Because it is copied as
    // \x09, pasting still gives one row of five cells.
    QCOMPARE(copied.split(QLatin1Char('\t')).size(), 5);
    QVERIFY(!copied.contains(QLatin1Char('\n')));
    QVERIFY2(copied.endsWith(QStringLiteral("\tA\\x09B\\x0aC\\x7f\\u0085\\é")), qPrintable(copied));
  }
  void CtrlCCopiesTheSelectedRow() {
    QFETCH(int, selected);
    QFETCH(QString, copied);
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    // A known text is put there first, so that "nothing copied" can be told apart from "an empty
    // text copied".
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    if (selected >= 0) Select(selected);
    Window().TagList()->setFocus();
    QTest::keyClick(Window().TagList(), Qt::Key_C, Qt::ControlModifier);
    // %1 takes the first cell of row 2 from the list itself, so the table need not repeat the full
    // frame name. Expected texts without the placeholder are left alone.
    if (copied.contains(QStringLiteral("%1"))) copied = copied.arg(Cell(2, 0));
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
  }

  void CyrillicAndGreekAreDrawnInAProportionalFont_data() {
    QTest::addColumn<QString>("text");
    // True means the cell keeps the list's font. One Cyrillic letter run is enough to change the
    // font for the whole cell, its Latin part included, as the mixed row shows.
    QTest::addColumn<bool>("templateFont");
    QTest::newRow("Latin") << QStringLiteral("Hello World") << true;
    QTest::newRow("Japanese") << QStringLiteral("残酷な天使のテーゼ") << true;
    QTest::newRow("Cyrillic") << QStringLiteral("Группа крови") << false;
    QTest::newRow("Greek") << QStringLiteral("Ελληνικά τραγούδια") << false;
    QTest::newRow("Latin with Cyrillic") << QStringLiteral("Kino - Группа крови") << false;
  }
  void CyrillicAndGreekAreDrawnInAProportionalFont() {
    QFETCH(QString, text);
    QFETCH(bool, templateFont);
    const QByteArray utf8 = text.toUtf8();
    Bytes body = {0x03};  // encoding: UTF-8
    body.insert(body.end(), utf8.begin(), utf8.end());
    const TempFile file(SingleFrameImage("TIT2", body));
    MakeShown().LoadFile(file.Path());
    QCOMPARE(Cell(0, 4), text);
    // The list's own delegate, asked how it draws the cell.
    struct Probe : viewer::CutCellDelegate {
      using viewer::CutCellDelegate::initStyleOption;
    };
    QTreeView* list = Window().TagList();
    // The probe below is a separate object. Its answer holds for the list only because the list's
    // delegate is of the same class, which this line checks.
    QVERIFY(qobject_cast<viewer::CutCellDelegate*>(list->itemDelegate()) != nullptr);
    Probe probe;
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    // The option starts with the list's font, and initStyleOption may then replace it. What is
    // left in option.font is the font the cell would be drawn with.
    option.font = list->font();
    probe.initStyleOption(&option, list->model()->index(0, 4));
    const int templateAdvance = QFontMetrics(list->font()).horizontalAdvance(text);
    if (templateFont) {
      QCOMPARE(option.font, list->font());
    } else {
      // Only the typeface may change. A different point size would also change the width and make
      // the comparison below meaningless.
      QCOMPARE(option.font.pointSizeF(), list->font().pointSizeF());
      // Full-width glyphs take about twice the room of proportional ones.
      QVERIFY2(option.fontMetrics.horizontalAdvance(text) * 4 < templateAdvance * 3,
               qPrintable(QStringLiteral("%1 px against %2 px").arg(option.fontMetrics.horizontalAdvance(text)).arg(templateAdvance)));
    }
  }

  void CutCellShowsTheWholeTextAsTooltip_data() {
    QTest::addColumn<int>("textLength");
    QTest::addColumn<bool>("tooltip");
    // The three lengths cover text that fits, text cut only by the view's edge and text too long
    // for the column itself. The tooltip must depend on what is visible, not on the column's width
    // alone.
    QTest::newRow("fits the column") << 5 << false;
    // Narrower than the 500-px column, wider than the part of it in the view.
    QTest::newRow("cut by the view's edge") << 50 << true;
    QTest::newRow("cut by the column") << 300 << true;
  }
  void CutCellShowsTheWholeTextAsTooltip() {
    QFETCH(int, textLength);
    QFETCH(bool, tooltip);
    Bytes body = {0x00};
    for (int i = 0; i < textLength; ++i) body.push_back(static_cast<std::uint8_t>('A' + i % 26));
    const TempFile file(SingleFrameImage("TIT2", body));
    MakeShown().LoadFile(file.Path());
    const QString text = Cell(0, 4);
    QCOMPARE(text.size(), textLength);
    QTreeView* list = Window().TagList();
    const QRect cell = list->visualRect(list->model()->index(0, 4));
    // This line and the next test the premise of the 50-letter row and let the other rows pass. If
    // a font change makes that text too wide or too narrow, the test stops here instead of
    // checking the wrong case.
    QVERIFY(list->fontMetrics().horizontalAdvance(text) < cell.width() - 10 || textLength != 50);
    QVERIFY(list->fontMetrics().horizontalAdvance(text) > list->viewport()->width() - cell.left() || textLength != 50);
    const QPoint point(cell.left() + 20, cell.center().y());
    QHelpEvent help(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
    QApplication::sendEvent(list->viewport(), &help);
    if (tooltip) {
      QTRY_VERIFY(QToolTip::isVisible());
      // The tooltip's text is read as HTML and turned back into plain text, so markup or escaped
      // characters in it do not disturb the comparison.
      QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), text);
    } else {
      QVERIFY(!QToolTip::isVisible());
    }
    // The tooltip belongs to the application, not to this window, so it is dismissed here instead
    // of being left for the next row of the table.
    QToolTip::hideText();
  }

  void EveryControlHasAnAccessibleName() {
    Make();
    const QList<QWidget*> windows = {Dialog.get(), Window().SettingWindow()};
    for (QWidget* window : windows) {
      for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The settings window is itself a child of the main window. It is skipped as a control and
        // has its own place in the outer list, where its controls are checked.
        if (control->isWindow()) continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
      }
    }
  }

  // Where the dialogs start

  void OpenDialogStartsInTheFolderOfTheLastLoad() {
    const TempFile file(StandardImage());
    Make();
    Prompts->OpenAnswers = {std::nullopt, std::nullopt};
    Window().OpenButton()->click();
    Dialog->LoadFile(file.Path());
    Window().OpenButton()->click();
    const std::string folder = std::filesystem::path(file.Path()).parent_path().string();
    // Both dialogs were cancelled, so only the load in between can have changed the folder: empty
    // before it, the file's folder after it.
    QCOMPARE(Prompts->OpenFolders, (std::vector<std::string>{"", folder}));
  }

  void SaveDialogStartsWhereTheLastExportWent() {
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    const TempFolder elsewhere;
    // One answer for each of the three exports: a path that works, one in a folder that does not
    // exist, and a cancel. Even the cancelled dialog records the folder it started in.
    Prompts->SaveAnswers = {elsewhere.Join("cover.jpg"), Folder->Join("missing/cover.jpg"), std::nullopt};
    Select(4);
    Dialog->OnOutput();  // written: the next dialog starts there
    Dialog->OnOutput();  // cannot open: the folder is not taken
    Dialog->OnOutput();
    const std::string loadedFolder = std::filesystem::path(file.Path()).parent_path().string();
    QCOMPARE(Prompts->SaveFolders, (std::vector<std::string>{loadedFolder, elsewhere.Path(), elsewhere.Path()}));
  }

  // The file named on the command line

  void FileNamedAtStartLoadsOnceTheWindowRuns() {
    const TempFile file(StandardImage());
    Make().LoadSoon(file.Path());
    // LoadSoon only schedules the load. Nothing may be listed before the event loop runs, and a
    // box for a bad file so comes after the window is shown.
    QCOMPARE(Rows(), 0);
    Dialog->show();
    QTRY_COMPARE(Rows(), 5);
    QCOMPARE(Window().PathText(), file.Path());
    QVERIFY(Prompts->Messages.empty());
  }

  void FileNamedAtStartThatCannotBeReadIsReported() {
    Make().LoadSoon(Folder->Join("missing.mp3"));
    Dialog->show();
    QTRY_COMPARE(Prompts->Messages.size(), std::size_t{1});
    QCOMPARE(Prompts->Messages[0], Status(tagread::kCannotOpen) + QStringLiteral("\n\n%1: No such file or directory")
                                                                     .arg(QString::fromStdString(Folder->Join("missing.mp3"))));
  }

  void FileWithoutATagSaysSoInTheList() {
    const TempFile tagless(Bytes(4096, 0x20));  // no ID3v1 block, no ID3v2 header
    const TempFile tagged(StandardImage());
    MakeShown().LoadFile(tagless.Path());
    QCOMPARE(Rows(), 0);
    QVERIFY(Prompts->Messages.empty());
    const auto* notice = Window().TagList()->viewport()->findChild<QLabel*>();
    QVERIFY(notice != nullptr && notice->isVisible());
    QVERIFY(notice->text().startsWith(QStringLiteral("No ID3v1 or ID3v2 tag")));
    // The whole notice must lie inside the visible part of the list, so that none of its text is
    // cut off.
    QVERIFY(Window().TagList()->viewport()->rect().contains(notice->geometry()));
    Dialog->LoadFile(tagged.Path());
    // This is the label found before the second load, so the window has to hide and keep it.
    // Deleting and recreating it would leave this pointer dangling.
    QVERIFY(notice->isHidden());
  }

  // Export

  void ExportWritesTheRuleBytes_data() {
    QTest::addColumn<QByteArray>("frameID");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("defaultExtension");
    const QByteArray picture = ToQByteArray(PictureBytes());
    const QByteArray pictureFrame = ToQByteArray(PictureFrameBody());
    // The length is given because a C string would end at the zero byte. The literal is split
    // because a hex escape takes in all hex digits after it, and "abc" would become part of it.
    QTest::newRow("text frame drops its encoding byte")
        << QByteArray("TIT2") << QByteArray("\x00" "abc", 4) << "t.txt" << QByteArray("abc") << "*";
    QTest::newRow("encoding byte alone gives an empty file")
        << QByteArray("TIT2") << QByteArray("\x00", 1) << "t.txt" << QByteArray() << "*";
    // The one leading byte is dropped and the byte-order mark, text and zero byte stay: 5 bytes
    // in, 4 out. Nothing is converted.
    QTest::newRow("UTF-16 stays as stored, mark included")
        << QByteArray("TPE1") << QByteArray("\x01\xFF\xFE" "A\x00", 5) << "t" << QByteArray("\xFF\xFE" "A\x00", 4)
        << "*";
    // The text rule wins over the file extension: one byte goes even for .jpg, not the 14 that a
    // private frame loses.
    QTest::newRow("text frame as jpg still drops one byte")
        << QByteArray("COMM") << QByteArray("\x00" "eng", 4) << "c.jpg" << QByteArray("eng") << "*";
    QTest::newRow("picture as jpg gives the image") << QByteArray("APIC") << pictureFrame << "cover.jpg" << picture
                                                     << "jpg";
    QTest::newRow("picture as JPG in capitals") << QByteArray("APIC") << pictureFrame << "COVER.JPG" << picture
                                                 << "jpg";
    QTest::newRow("picture as bin keeps the whole body")
        << QByteArray("APIC") << pictureFrame << "cover.bin" << pictureFrame << "jpg";
    // Of 20 bytes the first 14, "0123456789ABCD", are skipped and "EFGHIJ" is written.
    QTest::newRow("private frame as jpg skips 14 bytes")
        << QByteArray("PRIV") << QByteArray("0123456789ABCDEFGHIJ") << "p.jpg" << QByteArray("EFGHIJ") << "*";
    // With 10 bytes there are fewer than the 14 to skip. The result must be an empty file, and the
    // subtraction must not wrap around to a huge length.
    QTest::newRow("short private frame as jpg is empty")
        << QByteArray("PRIV") << QByteArray("0123456789") << "p.jpg" << QByteArray() << "*";
    QTest::newRow("private frame without extension is whole")
        << QByteArray("PRIV") << QByteArray("0123456789") << "p" << QByteArray("0123456789") << "*";
  }
  void ExportWritesTheRuleBytes() {
    QFETCH(QByteArray, frameID);
    QFETCH(QByteArray, body);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expected);
    QFETCH(QString, defaultExtension);
    const TempFile file(SingleFrameImage(frameID.toStdString(), Bytes(body.begin(), body.end())));
    Make().LoadFile(file.Path());
    // The image has no ID3v1 rows, so the frame under test is row 0, the one selected below.
    QCOMPARE(Rows(), 1);
    const std::string target = Folder->Join(fileName.toStdString());
    Prompts->SaveAnswers = {target};
    Select(0);
    Dialog->OnOutput();
    QCOMPARE(Prompts->SaveChoices.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(Prompts->SaveChoices[0].DefaultExtension), defaultExtension);
    // A target that cannot be opened is reported here, so an empty list means that the file was
    // opened.
    QVERIFY(Prompts->DebugMessages.empty());
    QCOMPARE(FileBytes(target), expected);
  }

  void ExportOffersFiltersByFrame() {
    const TempFile file(StandardImage());
    Make().LoadFile(file.Path());
    Select(4);
    Dialog->OnOutput();
    Select(2);
    Dialog->OnOutput();
    QCOMPARE(Prompts->SaveChoices.size(), std::size_t{2});
    // The picture row, exported first, offers JPEG before all files. The text row offers only all
    // files.
    QCOMPARE(Prompts->SaveChoices[0].Filters.size(), std::size_t{2});
    QCOMPARE(Prompts->SaveChoices[0].Filters[0].Label, std::string("Jpeg File(*.jpg)"));
    QCOMPARE(Prompts->SaveChoices[0].Filters[1].Label, std::string("All File(*.*)"));
    QCOMPARE(Prompts->SaveChoices[1].Filters.size(), std::size_t{1});
    QCOMPARE(Prompts->SaveChoices[1].Filters[0].Label, std::string("All File(*.*)"));
  }

  void ExportReplacesAnExistingFileEntirely() {
    const TempFile file(StandardImage());
    Make().LoadFile(file.Path());
    const std::string target = Folder->Join("cover.jpg");
    // The old file is filled with 5000 bytes. If an export of a shorter picture wrote over the
    // start without truncating, x's would be left at the end and the comparison would fail.
    WriteText(target, std::string(5000, 'x'));
    Prompts->SaveAnswers = {target};
    Select(4);
    Dialog->OnOutput();
    QCOMPARE(FileBytes(target), ToQByteArray(PictureBytes()));
  }

  void LoadDuringTheSaveDialogDoesNotChangeWhatIsSaved() {
    const TempFile file(StandardImage());
    const TempFile other(SingleFrameImage("TALB", {0x00, 'X'}));
    Make().LoadFile(file.Path());
    const std::string target = Folder->Join("cover.jpg");
    Prompts->SaveAnswers = {target};
    // The nested load replaces the records while OnOutput is still waiting for its answer, and row
    // 4 no longer exists afterwards. The export must hold its own data from before the dialog, not
    // a row number or a reference into the list.
    Prompts->WhileSaveAsked = [&] { Dialog->LoadFile(other.Path()); };
    Select(4);
    Dialog->OnOutput();
    QCOMPARE(FileBytes(target), ToQByteArray(PictureBytes()));
    QCOMPARE(Rows(), 1);
  }

  void ExportWithoutSelectionOrCancelledTouchesNothing() {
    const TempFile file(StandardImage());
    Make().LoadFile(file.Path());
    // An answer is ready on purpose: if a dialog were opened by mistake, a.jpg would be written
    // and the check at the end would find it.
    Prompts->SaveAnswers = {Folder->Join("a.jpg")};
    Dialog->OnOutput();  // no row selected: no dialog
    QVERIFY(Prompts->SaveChoices.empty());
    Select(0);
    Dialog->OnOutput();  // an ID3v1 row: no dialog
    QVERIFY(Prompts->SaveChoices.empty());
    Prompts->SaveAnswers = {std::nullopt};
    Select(4);
    Dialog->OnOutput();  // cancelled
    QCOMPARE(Prompts->SaveChoices.size(), std::size_t{1});
    QVERIFY(!std::filesystem::exists(Folder->Join("a.jpg")));
    QVERIFY(Prompts->DebugMessages.empty());
  }

  void ExportThatCannotOpenSaysSo_data() {
    QTest::addColumn<UnopenableTarget>("target");
    QTest::newRow("missing folder") << UnopenableTarget::MissingFolder;
    QTest::newRow("a folder at the name") << UnopenableTarget::FolderAtTheName;
    QTest::newRow("a FIFO at the name") << UnopenableTarget::FifoAtTheName;
    QTest::newRow("a link to a device at the name") << UnopenableTarget::LinkToADevice;
  }
  void ExportThatCannotOpenSaysSo() {
    QFETCH(UnopenableTarget, target);
    const TempFile file(StandardImage());
    Make().LoadFile(file.Path());
    std::string path = Folder->Join("cover.jpg");
    // Each case prepares what stands at the path before the export. For the pipe, a blocking open
    // for writing would wait for a reader and hang the test, so the export must give up at once.
    switch (target) {
      case UnopenableTarget::MissingFolder: path = Folder->Join("missing/cover.jpg"); break;
      case UnopenableTarget::FolderAtTheName: std::filesystem::create_directory(path); break;
      case UnopenableTarget::FifoAtTheName: QCOMPARE(mkfifo(path.c_str(), 0600), 0); break;
      case UnopenableTarget::LinkToADevice: std::filesystem::create_symlink("/dev/null", path); break;
    }
    Prompts->SaveAnswers = {path};
    Select(4);
    Dialog->OnOutput();
    QCOMPARE(Prompts->DebugMessages.size(), std::size_t{1});
    QCOMPARE(Prompts->DebugMessages[0], QStringLiteral("Error: File couldn't open!"));
    // exists() follows links, so the link counts as present because its device is. Only the
    // missing folder gives false, which shows that the export does not create folders.
    QCOMPARE(std::filesystem::exists(path), target != UnopenableTarget::MissingFolder);
    // The pipe and the link must still be what they were; the export may not put a regular file in
    // their place.
    if (target == UnopenableTarget::FifoAtTheName) QVERIFY(std::filesystem::is_fifo(path));
    if (target == UnopenableTarget::LinkToADevice) QVERIFY(std::filesystem::is_symlink(path));
  }

  // Layout

  void ListShowsTheTemplateColumnsThroughLoadsAndResizes() {
    MakeShown();
    const QStringList headings = {"TagName", "TagID", "Size", "Encoding", "Attribute"};
    QHeaderView* header = Window().TagList()->header();
    // Called before and after the load and the resize. A failed comparison leaves only this
    // lambda, so the test goes on but is still marked as failed.
    const auto expectTemplateColumns = [&] {
      for (int column = 0; column < 5; ++column) {
        QCOMPARE(Window().TagList()->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
        QCOMPARE(header->sectionSize(column), viewer::kColumnWidths[column]);
      }
    };
    expectTemplateColumns();
    // A load resets the model; a wider window leaves the last column as it was.
    const TempFile file(StandardImage());
    Dialog->LoadFile(file.Path());
    Dialog->resize(1200, 325);
    QTRY_COMPARE(Dialog->width(), 1200);
    expectTemplateColumns();
    // The first cell starts at the list's left edge: no tree indentation.
    QCOMPARE(Window().TagList()->visualRect(Window().TagList()->model()->index(0, 0)).left(), 0);
  }

  void HeaderClickOrDragChangesNothing() {
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    QHeaderView* header = Window().TagList()->header();
    const auto sectionCentre = [&](int column) {
      return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    };
    // A click on a sortable header would reorder the rows, which the last two checks would notice.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(4));
    // Drags column 1 to the middle of column 3. If sections could be moved, logicalIndex would no
    // longer give each position its own number.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, sectionCentre(1));
    QTest::mouseMove(header->viewport(), sectionCentre(3));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, sectionCentre(3));
    for (int column = 0; column < 5; ++column) QCOMPARE(header->logicalIndex(column), column);
    QCOMPARE(Cell(0, 0), QStringLiteral("[v1]title"));
    QCOMPARE(Cell(4, 1), QStringLiteral("APIC"));
  }

  void ClickSelectsOneWholeRow() {
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    QWidget* viewport = Window().TagList()->viewport();
    const auto cellCentre = [&](int row, int column) {
      return Window().TagList()->visualRect(Window().TagList()->model()->index(row, column)).center();
    };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(2, 3));
    QCOMPARE(SelectedRow(), 2);
    // One click on a cell in column 3 selects all five cells of its row.
    QCOMPARE(Window().TagList()->selectionModel()->selectedIndexes().size(), 5);
    // In a list that allows several selected rows, a Ctrl click would add row 4 to row 2. Here it
    // has to replace it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, cellCentre(4, 0));
    QCOMPARE(Window().TagList()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(SelectedRow(), 4);
  }

  void PathFieldTakesNoTyping() {
    const TempFile file(StandardImage());
    MakeShown().LoadFile(file.Path());
    Window().PathEdit()->setFocus();
    QTest::keyClicks(Window().PathEdit(), QStringLiteral("typed"));
    QTest::keyClick(Window().PathEdit(), Qt::Key_Backspace);
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(file.Path()));
  }

  void WindowShowsItsTitleIconAndButton() {
    Make();
    QCOMPARE(Dialog->windowTitle(), QStringLiteral("Orvalis"));
    QVERIFY(!Dialog->windowIcon().isNull());
    // Every size is drawn, none scaled from another.
    QCOMPARE(Dialog->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    QCOMPARE(Window().OpenButton()->text(), QStringLiteral("Open File..."));
  }

  void FirstLayoutKeepsThePathFieldOfTheTemplate() {
    MakeShown();
    QCOMPARE(Dialog->size(), QSize(562, 325));
    QCOMPARE(Window().TagList()->geometry(), QRect(10, 40, 542, 275));
    // Button, field and list fit the 562 by 325 client with a 10-pixel margin: 184 + 368 and 10 +
    // 542 both end at 552, and 40 + 275 ends at 315.
    QCOMPARE(Window().PathEdit()->geometry(), QRect(184, 8, 368, 24));
    QCOMPARE(Window().OpenButton()->geometry(), QRect(9, 8, 166, 24));
  }

  void ResizeLaysOutListAndPathField_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<QRect>("pathField");
    // After a resize the list is 20 narrower and 50 lower than the client, and the field starts at
    // 185 and is 205 narrower. For 662 by 325 that gives 642 by 275 and 457. At the original width
    // the field would be 357, not the first layout's 368.
    QTest::newRow("100 wider") << QSize(662, 325) << QRect(10, 40, 642, 275) << QRect(185, 8, 457, 24);
    QTest::newRow("taller") << QSize(562, 500) << QRect(10, 40, 542, 450) << QRect(185, 8, 357, 24);
    QTest::newRow("smaller") << QSize(300, 100) << QRect(10, 40, 280, 50) << QRect(185, 8, 95, 24);
  }
  void ResizeLaysOutListAndPathField() {
    QFETCH(QSize, client);
    QFETCH(QRect, list);
    QFETCH(QRect, pathField);
    MakeShown().resize(client);
    QTRY_COMPARE(Dialog->size(), client);
    QCOMPARE(Window().TagList()->geometry(), list);
    QCOMPARE(Window().PathEdit()->geometry(), pathField);
    QCOMPARE(Window().OpenButton()->geometry(), QRect(9, 8, 166, 24));
  }

  void LayoutExtentsAreNotBoundedBelow() {
    // The same sums applied to a tiny client: 200 - 205 gives a field width of -5 and 40 - 50 a
    // list height of -10. The function passes them on without clamping.
    const viewer::MainWindowLayout layout = viewer::LayoutFor(QSize(200, 40));
    QCOMPARE(layout.PathField, QRect(185, 8, -5, 24));
    QCOMPARE(layout.List, QRect(10, 40, 180, -10));
  }

  // Rectangles in the settings file

  void EndWritesBothSectionsSettingWindowFirst_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("close box") << false;
  }
  void EndWritesBothSectionsSettingWindowFirst() {
    QFETCH(bool, escape);
    MakeShown();
    // Taken while the window is still on screen, since this is the rectangle that ending it has to
    // write.
    const WindowRect outer = viewer::OuterRect(*Dialog);
    if (escape) {
      QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    } else {
      Dialog->close();
    }
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(Dialog->result(), int(QDialog::Rejected));
    // First run: the settings window took the template size at the main client origin (0, 0).
    const std::string expected = "[SettingWindow]\nLeft=0\nTop=0\nRight=390\nBottom=375\n[Window]\nLeft=" +
                                 std::to_string(outer.Left) + "\nTop=" + std::to_string(outer.Top) +
                                 "\nRight=" + std::to_string(outer.Right) + "\nBottom=" +
                                 std::to_string(outer.Bottom) + "\n";
    // The whole file is compared, so the order of the sections, the order of the keys and any
    // extra line count. Right and Bottom are Left plus width and Top plus height, as 390 and 375
    // show.
    QCOMPARE(ReadText(IniPath()), expected);
    Dialog->done(QDialog::Rejected);  // a second end writes nothing more
    QCOMPARE(ReadText(IniPath()), expected);
  }

  void StoredRectanglesAreRestoredExactly() {
    Settings->SaveRect("Window", {100, 120, 700, 520});
    Settings->SaveRect("SettingWindow", {50, 60, 440, 435});
    MakeShown();
    QTRY_COMPARE(viewer::OuterRect(*Dialog), (WindowRect{100, 120, 700, 520}));
    QCOMPARE(viewer::OuterRect(*Window().SettingWindow()), (WindowRect{50, 60, 440, 435}));
    // The list follows the restored size at once, the path field only the user's first resize.
    QCOMPARE(Window().TagList()->geometry(), QRect(10, 40, 576, 346));  // the client is 596 x 396
    QCOMPARE(Window().PathEdit()->geometry(), QRect(184, 8, 368, 24));

    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    // Opening and closing must not shift the numbers. If the frame were added on one side only,
    // the window would creep or grow with each run.
    QCOMPARE(Settings->StoredRect("Window"), (WindowRect{100, 120, 700, 520}));
    QCOMPARE(Settings->StoredRect("SettingWindow"), (WindowRect{50, 60, 440, 435}));
  }

  // The offscreen screen is 800x800 and its frame 2 pixels on every side.
  void StoredRectangleComesBackUsableOnTheScreen_data() {
    QTest::addColumn<WindowRect>("stored");
    QTest::addColumn<WindowRect>("restored");
    // Stored 2 wide and 100 high, it comes back 204 by 104: a smallest client of 200 by 100 plus 2
    // pixels of frame on each side. The corner stays at 100, 100.
    QTest::newRow("no bigger than a frame") << WindowRect{100, 100, 102, 200} << WindowRect{100, 100, 304, 204};
    QTest::newRow("one pixel") << WindowRect{1, 1, 2, 2} << WindowRect{1, 1, 205, 105};
    // The size of 564 by 350 fits the 800-pixel screen, so the window is only moved: 800 - 564 =
    // 236 and 800 - 350 = 450.
    QTest::newRow("saved on a larger screen") << WindowRect{900, 700, 1464, 1050} << WindowRect{236, 450, 800, 800};
    // 1450 pixels cannot fit, so the width is cut to 800 and Left becomes 0. Top and height were
    // fine and are kept.
    QTest::newRow("wider than the screen") << WindowRect{50, 50, 1500, 400} << WindowRect{0, 50, 800, 400};
    QTest::newRow("huge") << WindowRect{1, 1, 100000, 100000} << WindowRect{0, 0, 800, 800};
    QTest::newRow("on the screen, exactly") << WindowRect{100, 120, 700, 520} << WindowRect{100, 120, 700, 520};
  }
  void StoredRectangleComesBackUsableOnTheScreen() {
    QFETCH(WindowRect, stored);
    QFETCH(WindowRect, restored);
    Settings->SaveRect("Window", stored);
    MakeShown();
    QTRY_COMPARE(viewer::OuterRect(*Dialog), restored);
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    // What the window really had is saved, a Left of 0 at the screen's edge included.
    const WindowRect saved{Settings->ReadInt("Window", "Left"), Settings->ReadInt("Window", "Top"),
                           Settings->ReadInt("Window", "Right"), Settings->ReadInt("Window", "Bottom")};
    // The four numbers are read singly so that a Left or Top of 0 is compared as written. A stored
    // Left of 0 is one of the values that a later start does not restore.
    QCOMPARE(saved, restored);
  }

  void SettingWindowRectangleComesBackUsable_data() {
    QTest::addColumn<WindowRect>("stored");
    QTest::addColumn<WindowRect>("restored");
    // The settings window is not shown and no frame is added: 200 by 100 from the corner 1, 1 ends
    // at 201, 101, where the main window would end at 205, 105.
    QTest::newRow("one pixel") << WindowRect{1, 1, 2, 2} << WindowRect{1, 1, 201, 101};
    // Its 390 by 375 fit the screen, so only the corner moves, to 800 - 390 = 410 and 800 - 375 =
    // 425.
    QTest::newRow("off the screen") << WindowRect{900, 700, 1290, 1075} << WindowRect{410, 425, 800, 800};
    QTest::newRow("on the screen, exactly") << WindowRect{50, 60, 440, 435} << WindowRect{50, 60, 440, 435};
  }
  void SettingWindowRectangleComesBackUsable() {
    QFETCH(WindowRect, stored);
    QFETCH(WindowRect, restored);
    Settings->SaveRect("SettingWindow", stored);
    MakeShown();
    QCOMPARE(viewer::OuterRect(*Window().SettingWindow()), restored);
  }

  void WindowCannotShrinkBelowItsMinimum() {
    MakeShown().resize(3, 26);
    QCOMPARE(Dialog->size(), viewer::kMinimumClientSize);
    QCOMPARE(Window().SettingWindow()->minimumSize(), viewer::kMinimumClientSize);
  }

  void UnsoundRectangleLeavesWindowCentred_data() {
    QTest::addColumn<WindowRect>("stored");
    // A rectangle is restored only if its corner lies right of and below 0 and it has some width.
    // One that breaks such a rule is ignored as a whole, and its good numbers are not used either.
    QTest::newRow("Left 0") << WindowRect{0, 120, 700, 520};
    QTest::newRow("Top negative") << WindowRect{100, -8, 700, 520};
    QTest::newRow("Left equals Right") << WindowRect{100, 120, 100, 520};
  }
  void UnsoundRectangleLeavesWindowCentred() {
    QFETCH(WindowRect, stored);
    Settings->SaveRect("Window", stored);
    MakeShown();
    QCOMPARE(Dialog->size(), QSize(562, 325));
    const QRect area = Dialog->screen()->availableGeometry();
    // Halving odd sizes can put the centre off by a pixel each way. The sum of both distances may
    // therefore be 2, and anything more means that the window was not centred.
    QTRY_VERIFY((Dialog->frameGeometry().center() - area.center()).manhattanLength() <= 2);
  }

  void SettingWindowIsNeverVisible() {
    MakeShown();
    QCOMPARE(Window().SettingWindow()->windowTitle(), QStringLiteral("設定"));
    QCOMPARE(Window().SettingWindow()->size(), QSize(390, 375));
    QCOMPARE(Window().SettingWindow()->parentWidget(), Dialog.get());
    // Lets the event loop run for a moment, so that a show that was queued during the start would
    // have taken effect before the checks.
    QTest::qWait(50);
    QVERIFY(!Window().SettingWindow()->isVisible());
    // Looks at the windows known to the platform as well, because the widget's own flag does not
    // tell whether something with that title was put on screen.
    for (const QWindow* window : QGuiApplication::topLevelWindows())
      QVERIFY2(!window->isExposed() || window->title() != QStringLiteral("設定"), "the settings window is on screen");
  }

  void SettingWindowStartsAtRestoredMainClientOrigin() {
    Settings->SaveRect("Window", {100, 120, 700, 520});
    Make();
    // The window is made but not shown, and the expected corner is the stored 100, 120 itself,
    // with no frame offset. The size is the template's, as no rectangle is stored for the settings
    // window.
    QCOMPARE(Window().SettingWindow()->geometry(), QRect(100, 120, 390, 375));
  }

  void WithoutPlacementNothingIsRestoredOrSaved() {
    Settings->SaveRect("SettingWindow", {50, 60, 440, 435});
    const std::string before = ReadText(IniPath());
    // The false turns placement off. A stored rectangle is there on purpose, so that both
    // restoring it and writing over it would be noticed.
    MakeShown(false);
    QVERIFY(viewer::OuterRect(*Window().SettingWindow()) != (WindowRect{50, 60, 440, 435}));
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    QCOMPARE(ReadText(IniPath()), before);
  }
};

// Creates the application object that widgets need and runs the private slots in order. The moc
// output is included after it because the class with Q_OBJECT is defined in a source file, not in
// a header.
QTEST_MAIN(MainDialogTest)
#include "MainDialogTest.moc"
