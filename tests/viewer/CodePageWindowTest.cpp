// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "CharsetText.h"
#include "CodePageBar.h"
#include "CodePageSetting.h"
#include "FakePrompts.h"
#include "HexView.h"
#include "InspectorWindow.h"
#include "InspectorWindowAccess.h"
#include "MainDialog.h"
#include "MainDialogAccess.h"
#include "MainWindowFixture.h"
#include "TempFile.h"
#include "TemplateFont.h"
#include "TextConvert.h"
#include "TextFile.h"
#include "ViewerFixtures.h"

using testsupport::EncodeCharset;
using testsupport::TempFile;
using testsupport::TempFolder;
using viewer::MainDialog;
using namespace viewertest;

namespace {

// Drives the main window and the inspector together to check that a new code page shows the texts
// again without disturbing the view. The tests that load a file write an ID3 image to a temporary
// path, load it through the dialog, pick an entry of the inspector's box, and compare the list,
// the inspector, the line below the list and the stored setting. A test of a stored page writes
// the settings file before MakeShown, as the page is expected to be in force from the start. The
// fixture is started and stopped around each test.
constexpr const char* kTitle = "残酷な天使のテーゼ";
constexpr const char* kArtist = "高橋洋子";
// With the two ID3v1 rows this gives 62 rows, so row 40 is a frame well down the list.
constexpr int kFrameRows = 60;

// Copies by range, so a zero byte does not end the string and bytes that are not UTF-8 pass
// unchanged.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A Shift_JIS ID3v1 title and artist, then enough Shift_JIS text frames of encoding 0 that
// the list scrolls. Rows: [v1]title, [v1]artist, then the frames.
Bytes ShiftJisImage() {
  Id3Image image;
  // The size leaves out the 10-byte header: 8182 makes the tag end at 8192, where the ID3v1 block
  // begins.
  image.V2Header(3, 0, 8192 - 10);  // the tag takes in its padding
  Bytes body = {0x00};  // encoding: ISO-8859-1, as the frame declares
  const Bytes title = EncodeCharset(kTitle, "CP932");
  body.insert(body.end(), title.begin(), title.end());
  for (int i = 0; i < kFrameRows; ++i) image.Frame("TIT2", body);
  return image.PadTo(8192).V1Block(Text(title), Text(EncodeCharset(kArtist, "CP932")), "", "", "", 0, 0).bytes();
}

// The box lists the pages in the order of their positions, so a position serves as an index. The
// name must be a known one, as the result of Find is dereferenced unchecked.
int PageIndex(std::string_view name) { return static_cast<int>(tagread::CodePage::Find(name)->Position()); }

}  // namespace

class CodePageWindowTest : public QObject, MainWindowFixture {
  Q_OBJECT

 private:
  // The inspector must have been opened first, since its pointer is dereferenced here.
  viewer::InspectorWindowAccess Controls() const { return viewer::InspectorWindowAccess(*Window().Inspector()); }
  // Column 4 holds the decoded text; column 3 holds the encoding label.
  QString Cell(int row) const { return Window().TagList()->model()->index(row, 4).data().toString(); }
  int SelectedListRow() const {
    const QModelIndexList rows = Window().TagList()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  // As the user picks an entry of the box.
  void Choose(int index) {
    Controls().CodePageBox()->setCurrentIndex(index);
    // Qt emits activated only for a user's pick, not for setCurrentIndex, so it is emitted by
    // hand.
    emit Controls().CodePageBox()->activated(index);
  }

 private slots:
  void initTestCase() { viewer::InstallTemplateFontSubstitutes(); }

  void init() { Start(); }
  void cleanup() { Stop(); }

  // Goes from ISO-8859-1 to CP932, Auto and back, with a row selected and all three views scrolled
  // away from the top, so that a reset of a selection or a scroll position would show.
  void ChoiceShowsTheTextsAgainInPlace() {
    WriteText(IniPath(), "[Window]\nLeft=1\n; a note\n");
    const TempFile file(ShiftJisImage());
    MakeShown().LoadFile(file.Path());
    // The Shift_JIS bytes read one by one as Latin-1: the garbled text that the default page is
    // expected to show.
    const QString stored = QString::fromStdString(tagread::DecodeLatin1(EncodeCharset(kTitle, "CP932")));
    QCOMPARE(Cell(0), stored);
    // Rows 0 and 1 come from the ID3v1 block, so row 2 is the first frame.
    QCOMPARE(Cell(2), stored);
    const int row = 40;
    Window().TagList()->setCurrentIndex(Window().TagList()->model()->index(row, 0));
    Window().TagList()->scrollTo(Window().TagList()->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    const int scrolled = Window().TagList()->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    Dialog->OpenInspector(row);
    QCOMPARE(Controls().CodePageBox()->currentText(), QStringLiteral("ISO-8859-1 - Western European (Latin-1)"));
    QCOMPARE(Controls().CodePageShown()->text(), QStringLiteral("shown as ISO-8859-1"));
    const taglayout::LayoutNode* inspected = Window().Inspector()->SelectedNode();
    QVERIFY(inspected != nullptr);
    // The offset is kept rather than the node, because the new page lays the file out again and
    // the node is fetched anew afterwards.
    const std::uint64_t inspectedOffset = inspected->Offset;
    QCOMPARE(QString::fromUtf8(inspected->Value), stored);
    viewer::HexView& hex = *Controls().Hex();
    hex.ScrollToLine(3);
    const int treeScrolled = Controls().Tree()->verticalScrollBar()->value();
    QVERIFY(treeScrolled > 0);

    Choose(PageIndex("CP932"));
    QCOMPARE(Cell(0), QString::fromUtf8(kTitle));
    QCOMPARE(Cell(1), QString::fromUtf8(kArtist));
    QCOMPARE(Cell(row), QString::fromUtf8(kTitle));
    QCOMPARE(SelectedListRow(), row);
    QCOMPARE(Window().TagList()->verticalScrollBar()->value(), scrolled);
    // The inspector lays the file out again in the page, where it was.
    QCOMPARE(Window().Inspector()->SelectedNode()->Offset, inspectedOffset);
    QCOMPARE(QString::fromUtf8(Window().Inspector()->SelectedNode()->Value), QString::fromUtf8(kTitle));
    QCOMPARE(hex.TopLine(), std::uint64_t{3});
    QCOMPARE(Controls().Tree()->verticalScrollBar()->value(), treeScrolled);
    QCOMPARE(Controls().CodePageShown()->text(), QStringLiteral("shown as CP932"));
    QVERIFY(Controls().ValueText()->toPlainText().contains(QStringLiteral("In the list: %1").arg(QString::fromUtf8(kTitle))));
    // The section is added at the end, and the user's own lines, the note included, stay as they
    // were.
    QCOMPARE(ReadText(IniPath()), std::string("[Window]\nLeft=1\n; a note\n[Text]\nCodePage=CP932\n"));

    // Auto comes after the last page, so its index is the number of pages.
    Choose(static_cast<int>(tagread::kCodePageNames.size()));  // Auto
    QCOMPARE(Controls().CodePageShown()->text(), QStringLiteral("shown as CP932 (guess)"));
    QCOMPARE(Cell(0), QString::fromUtf8(kTitle));
    QCOMPARE(viewer::StoredCodePageChoice(*Settings), tagread::CodePageChoice::Automatic());

    Choose(PageIndex("ISO-8859-1"));
    // The first texts return exactly, so switching pages loses nothing of the bytes read.
    QCOMPARE(Cell(0), stored);
    QCOMPARE(SelectedListRow(), row);
    QCOMPARE(Window().TagList()->verticalScrollBar()->value(), scrolled);
    // The Encoding column keeps its label whatever the page.
    QCOMPARE(Window().TagList()->model()->index(2, 3).data().toString(), QStringLiteral("0(ISO-8859-1)"));
  }

  void StoredAutoShowsTheGuessAtTheLoad() {
    WriteText(IniPath(), "[Text]\nCodePage=Auto\n");
    const TempFile file(ShiftJisImage());
    MakeShown().LoadFile(file.Path());
    QCOMPARE(Cell(0), QString::fromUtf8(kTitle));
    Dialog->OpenInspector(0);
    QCOMPARE(Controls().CodePageBox()->currentText(), QStringLiteral("Auto - a guess for each file"));
    QCOMPARE(Controls().CodePageShown()->text(), QStringLiteral("shown as CP932 (guess)"));
    // The next load guesses again; a file of ASCII alone is not guessed at.
    const TempFile plain(SingleFrameImage("TALB", {0x00, 'A', 'B'}));
    // The inspector stays open over this load, and its label has to follow the new file.
    Dialog->LoadFile(plain.Path());
    QCOMPARE(Controls().CodePageShown()->text(), QStringLiteral("shown as ISO-8859-1"));
  }

  void FileChangedSinceItsLoadIsLoadedAnew() {
    const TempFile file(ShiftJisImage());
    MakeShown().LoadFile(file.Path());
    QCOMPARE(Window().TagList()->model()->rowCount(), kFrameRows + 2);
    // The path stays the same, but the new tag has no frames and the ID3v1 block only a title, so
    // 62 rows become 1.
    file.Rewrite(Id3Image().V2Header(3).PadTo(600).V1Block(Text(EncodeCharset(kTitle, "CP932")), "", "", "", "", 0, 0).bytes());
    // The list still holds the old file here; it is the choice of a page that brings the new load.
    Dialog->OpenInspector(0);
    Choose(PageIndex("CP932"));
    QCOMPARE(Window().TagList()->model()->rowCount(), 1);
    QCOMPARE(Cell(0), QString::fromUtf8(kTitle));
    QCOMPARE(Controls().CodePageShown()->text(), QStringLiteral("shown as CP932"));
    QVERIFY(Prompts->Messages.empty());
  }

  // The row count is 62 before and after, so it cannot tell that the file changed; the new load
  // has to be noticed by other means.
  void FileEditedInPlaceWithAsManyRowsIsLoadedAnew() {
    const TempFile file(ShiftJisImage());
    MakeShown().LoadFile(file.Path());
    Window().TagList()->setCurrentIndex(Window().TagList()->model()->index(40, 0));
    // As many rows, the first frame one byte longer: every later frame moved.
    Bytes longer = {0x00, 'L', 'o', 'n', 'g', 'e', 'r'};
    Id3Image image;
    image.V2Header(3, 0, 8192 - 10).Frame("TIT2", longer);
    const Bytes title = EncodeCharset(kTitle, "CP932");
    Bytes body = {0x00};
    body.insert(body.end(), title.begin(), title.end());
    for (int i = 1; i < kFrameRows; ++i) image.Frame("TIT2", body);
    file.Rewrite(image.PadTo(8192).V1Block(Text(title), Text(EncodeCharset(kArtist, "CP932")), "", "", "", 0, 0).bytes());
    Dialog->OpenInspector(40);
    Choose(PageIndex("CP932"));
    QCOMPARE(Window().TagList()->model()->rowCount(), kFrameRows + 2);
    QCOMPARE(Cell(2), QStringLiteral("Longer"));
    // A new load: nothing selected, and the inspector lays out the file as it is now.
    QCOMPARE(SelectedListRow(), -1);
    QVERIFY(Window().Inspector()->SelectedNode() == nullptr);
    Dialog->OpenInspector(3);
    // Row 3 is the second frame. The first starts at 10, after the tag header, and takes 17 bytes:
    // a 10-byte frame header and a body of 7. The second therefore starts at 27.
    QCOMPARE(Window().Inspector()->SelectedNode()->Offset, quint64{10 + 17});
  }

  // The line below the list

  void PageOtherThanLatin1IsSaidBelowTheListAndUndoneInOneClick() {
    const TempFile file(ShiftJisImage());
    MakeShown().LoadFile(file.Path());
    const viewer::CodePageBar& bar = *Window().PageBar();
    QVERIFY(bar.isHidden());
    // While the bar is hidden the list has the whole of its usual place; no gap is kept for the
    // bar.
    QCOMPARE(Window().TagList()->geometry(), viewer::LayoutFor(Dialog->size()).List);
    Dialog->OpenInspector(0);
    Choose(PageIndex("CP932"));
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.PageText->text(), QStringLiteral("Shown as CP932: the code page chosen for every file."));
    // The second argument asks for the layout with the bar, in which the list ends above it.
    const viewer::MainWindowLayout layout = viewer::LayoutFor(Dialog->size(), true);
    QCOMPARE(Window().TagList()->geometry(), layout.List);
    QCOMPARE(bar.geometry(), layout.PageBar);
    QVERIFY(layout.List.bottom() < layout.PageBar.top());
    Choose(static_cast<int>(tagread::kCodePageNames.size()));  // Auto
    QCOMPARE(bar.PageText->text(), QStringLiteral("Shown as CP932 (guess): the code page was guessed for this file."));

    // One click has to undo the choice everywhere: the bar, the list, the stored setting and the
    // inspector's box.
    QTest::mouseClick(bar.Latin1Button, Qt::LeftButton);
    QVERIFY(bar.isHidden());
    QCOMPARE(Cell(0), QString::fromStdString(tagread::DecodeLatin1(EncodeCharset(kTitle, "CP932"))));
    QCOMPARE(viewer::StoredCodePageChoice(*Settings), tagread::CodePageChoice());
    QCOMPARE(Controls().CodePageBox()->currentText(), QStringLiteral("ISO-8859-1 - Western European (Latin-1)"));
    QCOMPARE(Window().TagList()->geometry(), viewer::LayoutFor(Dialog->size()).List);
    // The bar follows the size of the window.
    Choose(PageIndex("CP1251"));
    Dialog->resize(Dialog->size() + QSize(40, 30));
    // Retried, because the new geometry may arrive only once the event loop has handled the
    // resize.
    QTRY_COMPARE(bar.geometry(), viewer::LayoutFor(Dialog->size(), true).PageBar);
  }

  void PageKeptFromAnEarlierRunIsSaidAtStart() {
    WriteText(IniPath(), "[Text]\nCodePage=CP1251\n");
    MakeShown();
    QVERIFY(!Window().PageBar()->isHidden());
    // No file is loaded and no inspector opened, so the text can come only from the stored choice.
    // The colon rules out the form with "(guess)".
    QVERIFY(Window().PageBar()->PageText->text().startsWith(QStringLiteral("Shown as CP1251:")));
    // Return is still "Open File...".
    QVERIFY(!Window().PageBar()->Latin1Button->autoDefault());
  }

  void BoxNamesEachPagesLanguagesAndAltCReachesIt() {
    MakeShown();
    Dialog->OpenInspector(-1);
    QComboBox& box = *Controls().CodePageBox();
    QCOMPARE(box.itemText(PageIndex("CP932")), QStringLiteral("CP932 - Japanese (Shift_JIS)"));
    QCOMPARE(box.itemText(PageIndex("CP1251")), QStringLiteral("CP1251 - Cyrillic (Windows)"));
    // Runs over the whole box, so the Auto entry is held to the same form as the pages.
    for (int i = 0; i < box.count(); ++i) QVERIFY2(box.itemText(i).contains(QStringLiteral(" - ")), qPrintable(box.itemText(i)));
    QApplication::setActiveWindow(Window().Inspector());
    // Shortcuts and focusWidget depend on an active window, so the key is sent only after the
    // inspector has become active.
    QVERIFY(QTest::qWaitForWindowActive(Window().Inspector()));
    QTest::keyClick(Window().Inspector(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), &box);
  }

  void MainWindowGainsNoControl() {
    MakeShown();
    Dialog->OpenInspector(-1);
    // findChildren also descends into the inspector, a child of the dialog, so the boxes are told
    // apart by the window they lie in.
    for (const QComboBox* box : Dialog->findChildren<QComboBox*>()) QCOMPARE(box->window(), Window().Inspector());
  }
};

QTEST_MAIN(CodePageWindowTest)
#include "CodePageWindowTest.moc"
