// SPDX-License-Identifier: MIT
#include "LibraryWindow.h"

#include <QAbstractItemModelTester>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "CodePageGuess.h"
#include "FakePrompts.h"
#include "FileSummary.h"
#include "GuessCorpus.h"
#include "InspectorWindow.h"
#include "LayoutImages.h"
#include "LibraryTableModel.h"
#include "MainDialog.h"
#include "MainDialogAccess.h"
#include "MainWindowFixture.h"
#include "TempFile.h"
#include "TemplateFont.h"
#include "WindowGeometry.h"

using namespace layouttest;
using viewer::LibraryTableModel;
using viewer::LibraryWindow;

// Lets Qt carry the type in a QVariant. The macro has to stand outside every namespace, hence its
// place before the anonymous one.
Q_DECLARE_METATYPE(viewer::WindowRect)

namespace {

constexpr int kWait = 20000;  // ms: a scan of a few hundred files on a loaded machine

// The leading zero byte is the ID3v2 text encoding mark for ISO-8859-1; a text frame's body starts
// with it.
Bytes Latin1(std::string_view text) { return Join({{0x00}, Text(text)}); }

// A clean song whose title and artist come from its number.
Bytes Song(int number) {
  // Even numbers get the artist "Even" and odd ones "Odd", which gives the filter test a word
  // found in no title. Songs 1 and 3 thus share an artist and differ in title.
  return WithAudioAndV1(Tag(3, Join({Frame("TIT2", Latin1("Song " + std::to_string(number))),
                                     Frame("TPE1", Latin1(number % 2 == 0 ? "Even" : "Odd")), Bytes(64, 0)})));
}

// A tag that declares more bytes than the file holds.
Bytes PastEnd() { return Id3Image().V2Header(3, 0, 5000).Append(Frame("TIT2", Latin1("Zulu"))).PadTo(600).Image; }

// Reads the rows in the order the model holds them now, so one comparison checks sorting and
// filtering together.
std::vector<std::string> TitlesShown(const LibraryTableModel& model) {
  std::vector<std::string> titles;
  for (int row = 0; row < model.rowCount(); ++row)
    titles.emplace_back(model.FileAt(row).TextOf(libraryscan::FileSummary::Text::Title));
  return titles;
}

int RowOf(const LibraryTableModel& model, const std::string& path) {
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.FileAt(row).Path == path) return row;
  // Also the answer for a file that the filter hides, since only the rows shown are searched.
  return -1;
}

// Albums of short titles alone, in ID3v1 blocks: a few of them, each alone, look more like
// another page than their own; the folder's titles together do not.
struct Album {
  // File i of the folder holds Titles[i], stored in Charset, so "ru/3.mp3" is "Ой". WrongAlone
  // repeats some of Titles, and the guessing test checks that each of them really does mislead a
  // guess made from it alone.
  const char* Folder;
  const char* Charset;
  std::vector<const char*> Titles;
  std::vector<const char*> WrongAlone;
};
const std::vector<Album>& ShortTitleAlbums() {
  // Built once and handed out by reference. Two albums of ten titles make the 20 files that the
  // tests count.
  static const std::vector<Album> albums = {
      {"ru", "CP1251", {"Кино", "Нет", "Ночь", "Ой", "Звезда", "Юла", "Мама", "Лето", "Дом", "Сон"}, {"Нет", "Ой", "Юла"}},
      {"ja", "CP932", {"ハナ", "夜", "サクラ", "ユキ", "カゼ", "ソラ", "ヨル", "アイ", "ウミ", "ホシ"}, {"夜"}},
  };
  return albums;
}

Bytes ShortTitleSong(const char* title, const char* charset) {
  // Only the title is filled in, so a guess has no artist or other text to lean on.
  return testsupport::SongImage({title, "", ""}, charset, testsupport::TagForm::V1, "");
}

}  // namespace

// Every test gets a fresh fixture and music folder from init. Most then call OpenScanned, which
// opens the dialog, starts the scan and waits for its end, and go on to read the library window's
// model and widgets. Tests that need other files or another code page must arrange that before the
// scan. QObject has to be the first base, as moc demands.
class LibraryWindowTest : public QObject, public viewertest::MainWindowFixture {
  Q_OBJECT

  std::unique_ptr<testsupport::TempFolder> Music;

  // Four songs, one in a folder inside, and one faulty file.
  void WriteMusic() {
    // Assigning a new folder lets go of the one before, so a test never sees files left by
    // another.
    Music = std::make_unique<testsupport::TempFolder>();
    for (int i = 1; i <= 3; ++i) Music->Write("song" + std::to_string(i) + ".mp3", Song(i));
    std::filesystem::create_directory(Music->Join("inner"));
    Music->Write("inner/song4.mp3", Song(4));
    // The fifth file, and the only one with a fault; the counts in the report tests rest on that.
    Music->Write("broken.mp3", PastEnd());
  }

  // The scan runs while events are handled, so a test may rely on the rows and the report only
  // after this returns. Call it after the files are written.
  LibraryWindow& OpenScanned() {
    MakeShown();
    Dialog->OpenLibrary(Music->Path());
    LibraryWindow& library = *Dialog->Library();
    // QVERIFY would not do here: on failure it returns without a value, and this function must
    // return a reference. So a failure ends the whole run.
    if (!QTest::qWaitForWindowExposed(&library)) qFatal("library window not exposed");
    if (!QTest::qWaitFor([&] { return !library.Scanning(); }, kWait)) qFatal("scan did not end");
    return library;
  }

 private slots:
  // Done once for the run, before any test builds a window, so that all windows are laid out with
  // the same fonts.
  void initTestCase() { viewer::InstallTemplateFontSubstitutes(); }
  void init() {
    Start();
    WriteMusic();
  }
  void cleanup() {
    // The fixture stops first, while the folder still exists; only then is the folder let go.
    Stop();
    Music.reset();
  }

  void WriteShortTitleAlbums() {
    // Takes the place of the folder that init filled, so the five files there do not count among
    // the 20. Call it before the library is opened.
    Music = std::make_unique<testsupport::TempFolder>();
    for (const Album& album : ShortTitleAlbums()) {
      std::filesystem::create_directory(Music->Join(album.Folder));
      for (std::size_t i = 0; i < album.Titles.size(); ++i)
        Music->Write(std::string(album.Folder) + "/" + std::to_string(i) + ".mp3", ShortTitleSong(album.Titles[i], album.Charset));
    }
  }

  // The title shown for each file, by its place under Music.
  std::map<std::string, std::string> TitlesByFile(const LibraryTableModel& model) const {
    std::map<std::string, std::string> titles;
    for (int row = 0; row < model.rowCount(); ++row) {
      const libraryscan::FileSummary& file = model.FileAt(row);
      // Cuts off the folder and the slash after it: with Music at "/tmp/x", six characters long,
      // "/tmp/x/ru/0.mp3" is cut at 7 and becomes "ru/0.mp3".
      titles[file.Path.substr(Music->Path().size() + 1)] = file.TextOf(libraryscan::FileSummary::Text::Title);
    }
    return titles;
  }

  void SelectFile(LibraryWindow& library, const std::string& place) {
    // The row is looked up at each call, because sorting and filtering move the files to other
    // rows.
    const int row = RowOf(*library.Model, Music->Join(place));
    QVERIFY(row >= 0);
    library.Table->setCurrentIndex(library.Model->index(row, 0));
  }

  // Under Auto, one guess for each album folder: every file shown right, the few that alone
  // would be guessed wrong too, and the label names the guess as the folder's.
  void AutoGuessesOncePerFolder() {
    WriteShortTitleAlbums();
    testsupport::CorpusReader reader;
    for (const Album& album : ShortTitleAlbums())
      for (const char* title : album.WrongAlone) {
        // Checks the premise first: alone, the title must give no guess, or one that shows the
        // text differently from its real page. If the file alone were guessed right, the folder's
        // guess would prove nothing.
        const std::optional<tagread::CodePage> alone = charsetguess::GuessCodePage(reader.Texts(ShortTitleSong(title, album.Charset)));
        QVERIFY2(!alone || !testsupport::ShowsAlike(reader.Texts(ShortTitleSong(title, album.Charset)), *alone,
                                                    *tagread::CodePage::Find(album.Charset)),
                 title);
      }
    MakeShown();
    // Chosen before the library is opened, so the very first scan already guesses by folder.
    Dialog->ChooseCodePage(tagread::CodePageChoice::Automatic());
    LibraryWindow& library = OpenScanned();
    const std::map<std::string, std::string> titles = TitlesByFile(*library.Model);
    QCOMPARE(titles.size(), std::size_t{20});
    for (const Album& album : ShortTitleAlbums())
      for (std::size_t i = 0; i < album.Titles.size(); ++i)
        QCOMPARE(titles.at(std::string(album.Folder) + "/" + std::to_string(i) + ".mp3"), std::string(album.Titles[i]));
    // One of the titles that misleads when alone. The label must still give the folder's page and
    // count all ten files.
    SelectFile(library, "ru/3.mp3");
    QVERIFY(library.CodePageLabel->isVisibleTo(&library));
    QCOMPARE(library.CodePageLabel->text(), QStringLiteral("Texts shown as CP1251 (guess for the folder, over its 10 files)."));
    SelectFile(library, "ja/1.mp3");
    QCOMPARE(library.CodePageLabel->text(), QStringLiteral("Texts shown as CP932 (guess for the folder, over its 10 files)."));
  }

  // A file changed in an album read again under Auto: the album is guessed again over all its
  // files, not the changed one alone, whose short title alone looks like another page.
  void RereadUnderAutoGuessesTheWholeFolderAgain() {
    WriteShortTitleAlbums();
    MakeShown();
    Dialog->ChooseCodePage(tagread::CodePageChoice::Automatic());
    LibraryWindow& library = OpenScanned();
    const std::string changed = Music->Join("ru/3.mp3");
    // ID3v1 fields have a fixed length, so a new title need not change the file's size, and a
    // quick rewrite might keep its time as well. Setting the time ten seconds past the old one
    // makes the change certain to be seen.
    const auto before = std::filesystem::last_write_time(changed);
    Music->Write("ru/3.mp3", ShortTitleSong("Эх", "CP1251"));
    std::filesystem::last_write_time(changed, before + std::chrono::seconds(10));
    library.Reread();
    QVERIFY(QTest::qWaitFor([&] { return !library.Scanning(); }, kWait));
    const std::map<std::string, std::string> titles = TitlesByFile(*library.Model);
    QCOMPARE(titles.size(), std::size_t{20});
    // The new title is also a short one; it comes out right only if its nine neighbours take part
    // in the guess.
    QCOMPARE(titles.at("ru/3.mp3"), std::string("Эх"));
    QCOMPARE(titles.at("ru/0.mp3"), std::string("Кино"));
    // The other album was not touched, and must keep both its files and its page.
    QCOMPARE(titles.at("ja/1.mp3"), std::string("夜"));
    SelectFile(library, "ru/3.mp3");
    // Ten files, not one: the unchanged files were counted in the new guess too.
    QCOMPARE(library.CodePageLabel->text(), QStringLiteral("Texts shown as CP1251 (guess for the folder, over its 10 files)."));
  }

  // A chosen page shows every file in it; a change of the choice reads the texts again.  // A chosen page shows every file in it; a change of the choice reads the texts again.
  void ChosenPageShowsEveryFileAndAChangeRereads() {
    WriteShortTitleAlbums();
    LibraryWindow& library = OpenScanned();
    QVERIFY(library.CodePageLabel->isHidden());  // ISO-8859-1, as the list says nothing of it
    // Without a choice the bytes are read as ISO-8859-1: "Кино" is stored as CA E8 ED EE, which
    // then shows as "Êèíî".
    QVERIFY(TitlesByFile(*library.Model).at("ru/0.mp3") != "Кино");
    Dialog->ChooseCodePage(tagread::CodePageChoice::Fixed(*tagread::CodePage::Find("CP1251")));
    // No Reread is called: the change of page must start the scan by itself. It must also have
    // started by the time ChooseCodePage returns, or this wait would end at once and the old
    // titles be read.
    QVERIFY(QTest::qWaitFor([&] { return !library.Scanning(); }, kWait));
    QCOMPARE(TitlesByFile(*library.Model).at("ru/0.mp3"), std::string("Кино"));
    QCOMPARE(TitlesByFile(*library.Model).size(), std::size_t{20});
    // A Japanese file on purpose: a fixed page holds for it as well, though it does not suit its
    // text, and the label speaks of a choice, not of a guess.
    SelectFile(library, "ja/0.mp3");
    QCOMPARE(library.CodePageLabel->text(), QStringLiteral("Texts shown as CP1251: the code page chosen for every file."));
    Dialog->ChooseCodePage(tagread::CodePageChoice::Automatic());
    QVERIFY(QTest::qWaitFor([&] { return !library.Scanning(); }, kWait));
    // Going from a fixed page to Auto must read the texts anew, so that the Japanese album gets
    // its own page.
    QCOMPARE(TitlesByFile(*library.Model).at("ja/0.mp3"), std::string("ハナ"));
  }

  void TableFillsInTheBackgroundWithTheReport() {
    LibraryWindow& library = OpenScanned();
    QAbstractItemModelTester tester(library.Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(library.Model->rowCount(), 5);
    // A finished scan leaves the bar full and nothing to cancel.
    QCOMPARE(library.Progress->value(), library.Progress->maximum());
    QVERIFY(!library.CancelButton->isEnabled());
    QCOMPARE(library.StatusLabel->text(), QStringLiteral("5 files"));
    // Every file, then the one kind the broken file has.
    QCOMPARE(library.ReportList->count(), 2);
    QCOMPARE(library.ReportList->item(0)->text(), QStringLiteral("All files: 5, 1 with faults, 0 with warnings"));
    QCOMPARE(library.ReportList->item(1)->text(), QStringLiteral("fault size-past-end: 1 file, 1 time"));
    QCOMPARE(library.ReportList->item(1)->toolTip(), QString::fromStdString(Music->Join("broken.mp3")));
    // The row is found by path, so the test does not depend on the order in which the scan hands
    // over the files.
    const int broken = RowOf(*library.Model, Music->Join("broken.mp3"));
    QVERIFY(broken >= 0);
    const QModelIndex faults = library.Model->index(broken, static_cast<int>(LibraryTableModel::Column::Faults));
    QCOMPARE(library.Model->data(faults, Qt::DisplayRole).toInt(), 1);
    const QModelIndex tags = library.Model->index(broken, static_cast<int>(LibraryTableModel::Column::Tags));
    // The cell names the version from the tag's header, although the tag's size is wrong; the file
    // has no ID3v1 block to add to it.
    QCOMPARE(library.Model->data(tags, Qt::DisplayRole).toString(), QStringLiteral("ID3v2.3"));
  }

  void SortsByAnyColumnAndFiltersByTextAndKind() {
    LibraryWindow& library = OpenScanned();
    QAbstractItemModelTester tester(library.Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The sort is asked of the view but read from the model, so it is the model itself that must
    // reorder its rows.
    library.Table->sortByColumn(static_cast<int>(LibraryTableModel::Column::Title), Qt::DescendingOrder);
    QCOMPARE(TitlesShown(*library.Model),
             (std::vector<std::string>{"Zulu", "Song 4", "Song 3", "Song 2", "Song 1"}));
    library.Table->sortByColumn(static_cast<int>(LibraryTableModel::Column::Size), Qt::AscendingOrder);
    QCOMPARE(library.Model->FileAt(0).Path, Music->Join("broken.mp3"));  // 600 bytes, the others 768

    // Any case; the sort still holds.
    library.Table->sortByColumn(static_cast<int>(LibraryTableModel::Column::Title), Qt::AscendingOrder);
    // The word stands only in the artist, and in another case there. Songs 2 and 4 must match and
    // stay in title order.
    library.FilterEdit->setText(QStringLiteral("eVEN"));
    QCOMPARE(TitlesShown(*library.Model), (std::vector<std::string>{"Song 2", "Song 4"}));
    // This text stands in no title or artist, only in the path of the song in the folder inside.
    library.FilterEdit->setText(QStringLiteral("inner/"));
    QCOMPARE(TitlesShown(*library.Model), (std::vector<std::string>{"Song 4"}));
    library.FilterEdit->clear();
    // A kind chosen in the report.
    library.ReportList->setCurrentRow(1);
    // The second row of the report is the broken file's fault, so only that file, titled "Zulu",
    // is left.
    QCOMPARE(TitlesShown(*library.Model), (std::vector<std::string>{"Zulu"}));
    // Text and kind must both match: the only file with the fault is not a "song", so nothing is
    // left.
    library.FilterEdit->setText(QStringLiteral("song"));
    QCOMPARE(library.Model->rowCount(), 0);
    // The first row stands for all files and lifts the kind, while the text filter stays: the four
    // songs match, the broken file does not.
    library.ReportList->setCurrentRow(0);
    QCOMPARE(library.Model->rowCount(), 4);
  }

  void ChosenFileLoadsInTheMainWindowAsADrop() {
    LibraryWindow& library = OpenScanned();
    const std::string path = Music->Join("song2.mp3");
    library.Table->setCurrentIndex(library.Model->index(RowOf(*library.Model, path), 0));
    QTest::keyClick(library.Table, Qt::Key_Return);
    // Retried while events run, so the file may load after the key press has been handled.
    QTRY_COMPARE(Window().PathText(), path);
    QVERIFY(!Window().Records().empty());
    QVERIFY2(!library.Scanning(), "Return pressed no button of the window");
  }

  void FindingOpensTheInspectorAtItsNode() {
    LibraryWindow& library = OpenScanned();
    const std::string path = Music->Join("broken.mp3");
    library.Table->setCurrentIndex(library.Model->index(RowOf(*library.Model, path), 0));
    // Choosing the file in the table is enough to fill the list of its findings.
    QCOMPARE(library.FindingList->count(), 1);
    QVERIFY(library.FindingList->item(0)->text().contains(QStringLiteral("fault size-past-end")));
    // Sends the signal itself, so the test needs no mouse position and no platform rule for what
    // activates an item.
    emit library.FindingList->itemActivated(library.FindingList->item(0));
    QCOMPARE(Window().PathText(), path);
    const viewer::InspectorWindow* inspector = Dialog->findChild<viewer::InspectorWindow*>();
    QVERIFY(inspector != nullptr && inspector->isVisible());
    QVERIFY(inspector->SelectedNode() != nullptr);
    // The fault is that the tag's declared size runs past the end of the file, so the node chosen
    // must be the tag as a whole and not a frame in it.
    QCOMPARE(inspector->SelectedNode()->Kind, taglayout::NodeKind::Id3v2);
  }

  void CancelKeepsWhatWasRead() {
    // With the five files from init this makes 1505, enough for the scan to be still running when
    // the button is pressed.
    for (int i = 0; i < 1500; ++i) Music->Write("many" + std::to_string(i) + ".mp3", Song(i));
    MakeShown();
    Dialog->OpenLibrary(Music->Path());
    // OpenScanned is no use here, because it would wait for the scan to end.
    LibraryWindow& library = *Dialog->Library();
    QVERIFY(library.Scanning());
    QVERIFY(library.CancelButton->isEnabled());
    QTest::mouseClick(library.CancelButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!library.Scanning(), kWait);
    QVERIFY(library.StatusLabel->text().startsWith(QStringLiteral("Cancelled: ")));
    // Fewer rows than files shows that the scan stopped early.
    QVERIFY(library.Model->rowCount() < 1505);
    // The count in the message must be the number of rows kept, so the text and the table agree on
    // what was read.
    QVERIFY(library.StatusLabel->text().startsWith(QStringLiteral("Cancelled: %1 of ").arg(library.Model->rowCount())));
  }

  void RereadTakesUpChangesOnly() {
    LibraryWindow& library = OpenScanned();
    // The first scan must not count as a change. Below, one file is removed, one added and one
    // rewritten, so the reread meets each kind of change.
    QVERIFY(library.ChangeNotice->isHidden());
    std::filesystem::remove(Music->Join("song1.mp3"));
    Music->Write("song5.mp3", Song(5));
    Music->Write("broken.mp3", Song(6));  // mended: another size
    // Told by the system, not found by looking again.
    QTRY_VERIFY_WITH_TIMEOUT(library.ChangeNotice->isVisibleTo(&library), kWait);
    library.Reread();
    // The notice goes as soon as the reread starts, not when it ends, so a change made during the
    // scan can show it again.
    QVERIFY(library.ChangeNotice->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!library.Scanning(), kWait);
    library.Table->sortByColumn(static_cast<int>(LibraryTableModel::Column::Title), Qt::AscendingOrder);
    // Song 1 is gone, song 5 is new, and the mended file shows as song 6 in place of "Zulu".
    QCOMPARE(TitlesShown(*library.Model),
             (std::vector<std::string>{"Song 2", "Song 3", "Song 4", "Song 5", "Song 6"}));
    // With the only faulty file mended, just the line for all files is left.
    QCOMPARE(library.ReportList->count(), 1);
    // A change in a folder inside is noticed too.
    Music->Write("inner/song7.mp3", Song(7));
    // Shows as well that the folders are still watched after a reread.
    QTRY_VERIFY_WITH_TIMEOUT(library.ChangeNotice->isVisibleTo(&library), kWait);
  }

  void TwoFilesChosenAreCompared() {
    LibraryWindow& library = OpenScanned();
    QVERIFY(!library.CompareButton->isEnabled());
    // Select without Clear adds to the selection. Setting the current index, as the other tests
    // do, would replace the first file with the second.
    library.Table->selectionModel()->select(library.Model->index(RowOf(*library.Model, Music->Join("song1.mp3")), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    library.Table->selectionModel()->select(library.Model->index(RowOf(*library.Model, Music->Join("song3.mp3")), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(library.CompareButton->isEnabled());
    QTest::mouseClick(library.CompareButton, Qt::LeftButton);
    QVERIFY(library.DiffText != nullptr);
    const QString text = library.DiffText->toPlainText();
    // Both songs are built with the same audio and differ in their tags, so the comparison must
    // end with this verdict.
    QVERIFY2(text.endsWith(QStringLiteral("\nsame audio, different tags\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\"Song 1\" / \"Song 3\"")));
  }

  void DroppedFolderIsScannedAndADroppedFileRefused() {
    LibraryWindow& library = OpenScanned();
    testsupport::TempFolder other;
    other.Write("only.mp3", Song(9));
    // Sends the two events of a real drag in their order. If the window refuses the enter event,
    // no drop follows, and the answer is false in either case of refusal.
    const auto drop = [&](const std::string& path) {
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&library, &enter);
      if (!enter.isAccepted()) return false;
      QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&library, &dropped);
      return dropped.isAccepted();
    };
    // The file is a good song, so it is refused for being a file and not for what it holds.
    QVERIFY(!drop(other.Join("only.mp3")));
    QVERIFY(drop(other.Path()));
    QTRY_COMPARE(library.FolderLabel->text(), QString::fromStdString(other.Path()));
    QTRY_VERIFY_WITH_TIMEOUT(!library.Scanning(), kWait);
    // The new folder takes the place of the old one: none of the five files from before may
    // remain.
    QCOMPARE(TitlesShown(*library.Model), (std::vector<std::string>{"Song 9"}));
  }

  void CtrlLAsksForAFolderAndTheRectangleIsKept() {
    MakeShown();
    // The answer is queued before the key is pressed, since the shortcut asks for the folder at
    // once and the prompt takes its answer from here.
    Prompts->FolderAnswers.push_back(Music->Path());
    QTest::keyClick(Dialog.get(), Qt::Key_L, Qt::ControlModifier);
    LibraryWindow* library = Dialog->Library();
    QVERIFY(library != nullptr);
    QCOMPARE(library->FolderLabel->text(), QString::fromStdString(Music->Path()));
    QVERIFY(QTest::qWaitForWindowExposed(library));
    QTRY_VERIFY_WITH_TIMEOUT(!library->Scanning(), kWait);
    library->setGeometry(QRect(40, 50, 600, 400));
    // The window system may apply a new geometry later, so it is waited for; otherwise the outer
    // rectangle could be measured from the old one.
    QTRY_COMPARE(library->geometry(), QRect(40, 50, 600, 400));
    // Measured while the window is still open, to compare with what is stored after Escape. The
    // settings hold the outer rectangle, not the 600 by 400 given to setGeometry.
    const viewer::WindowRect outer = viewer::OuterRect(*library);
    // The key goes to the main dialog, not to the library window: leaving the dialog must be
    // enough to keep the library's rectangle.
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    QCOMPARE(Settings->StoredRect(viewer::kLibraryWindowSection), outer);
  }
};

QTEST_MAIN(LibraryWindowTest)
#include "LibraryWindowTest.moc"
