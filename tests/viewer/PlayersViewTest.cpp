// SPDX-License-Identifier: MIT
#include "PlayersView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "ConflictImages.h"
#include "FileLayout.h"
#include "Id3Image.h"
#include "TempFile.h"

using testsupport::Id3Image;
using testsupport::TempFile;

namespace {

std::shared_ptr<const taglayout::FileLayout> LaidOut(const TempFile& file) {
  auto layout = taglayout::LayOutFile(file.Path(), {});
  return layout ? std::make_shared<const taglayout::FileLayout>(std::move(*layout)) : nullptr;
}

testsupport::Bytes JunkBeforeTag() {
  for (const readerviews_test::ConflictCase& c : readerviews_test::ConflictCases())
    if (std::string_view(c.Name) == "JunkBeforeTag") return c.Image;
  return {};
}

constexpr int kTitleRow = 1 + static_cast<int>(readerviews::Field::Title);

}  // namespace

class PlayersViewTest : public QObject {
  Q_OBJECT

 private slots:
  // The helper runs in a process of its own: ShowFile returns at once, the table comes later.
  void FillsInTheBackgroundAndMarksDisagreements() {
    viewer::PlayersView view(QStringLiteral(ORVALIS_READERS_PATH));
    const TempFile file(JunkBeforeTag());
    QSignalSpy filled(&view, &viewer::PlayersView::Filled);
    view.ShowFile(file.Path(), LaidOut(file));
    QCOMPARE(filled.count(), 0);
    QVERIFY(filled.wait(15000));
    QVERIFY(view.Shown().has_value());
    QCOMPARE(view.Table->columnCount(), 4);
    // Only TagLib finds the tag after the junk.
    if (!view.Shown()->Readers[0].Ok()) QSKIP("TagLib is not installed");
    QVERIFY(view.Table->verticalHeaderItem(kTitleRow)->text().contains(QStringLiteral("disagree")));
    QVERIFY(view.Status->text().contains(QStringLiteral("disagree on Title")));
    QVERIFY(view.Table->verticalHeaderItem(kTitleRow)->toolTip().contains(QStringLiteral("after bytes that are no tag")));
    QVERIFY(view.Table->item(kTitleRow, 0)->font().bold());
  }

  // Choosing a cell names the node its value came from, for the tree and the hex view.
  void ChoosingACellNamesItsSourceNode() {
    viewer::PlayersView view(QStringLiteral(ORVALIS_READERS_PATH));
    const TempFile file(JunkBeforeTag());
    QSignalSpy filled(&view, &viewer::PlayersView::Filled);
    view.ShowFile(file.Path(), LaidOut(file));
    QVERIFY(filled.wait(15000));
    if (!view.Shown()->Readers[0].Ok()) QSKIP("TagLib is not installed");
    QSignalSpy chosen(&view, &viewer::PlayersView::NodeChosen);
    view.Table->setCurrentCell(kTitleRow, 0);
    QCOMPARE(chosen.count(), 1);
    const auto path = chosen.at(0).at(0).value<std::vector<std::size_t>>();
    const auto& source = view.Shown()->Readers[0].Fields[static_cast<std::size_t>(readerviews::Field::Title)].Sources.at(0);
    QCOMPARE(path, source.NodePath);
  }

  // Readers that could not read the file agree with nobody: the line names them apart.
  void ReadersThatCannotReadTheFileAreNamedApart() {
    viewer::PlayersView view(QStringLiteral(ORVALIS_READERS_PATH));
    // A tag, then zero bytes where the audio would be: no frame for a decoder to sync to.
    const TempFile file(Id3Image().V2Header(3, 0, 4016).Frame("TIT2", {0x00, 'H', 'e', 'l', 'l', 'o'}).PadTo(6026).bytes());
    QSignalSpy filled(&view, &viewer::PlayersView::Filled);
    view.ShowFile(file.Path(), LaidOut(file));
    QVERIFY(filled.wait(15000));
    QStringList read, unread;
    for (const readerviews::ReaderColumn& column : view.Shown()->Readers)
      (column.Ok() ? read : unread) << QString::fromStdString(column.Reader);
    if (unread.isEmpty()) QSKIP("every reader read the file");
    const QString line = view.Status->text();
    QVERIFY2(!line.contains(QStringLiteral("The players' libraries agree")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral(" could not")), qPrintable(line));
    for (const QString& name : unread) QVERIFY2(line.contains(name), qPrintable(line));
    if (read.size() == 1) QVERIFY2(line.startsWith(QStringLiteral("Only ") + read.front() + QStringLiteral(" read the file")), qPrintable(line));
  }

  void AMissingHelperIsSaidNotInstalled() {
    viewer::PlayersView view(QStringLiteral("/nonexistent/orvalis-readers"));
    const TempFile file(JunkBeforeTag());
    QSignalSpy filled(&view, &viewer::PlayersView::Filled);
    view.ShowFile(file.Path(), LaidOut(file));
    QCOMPARE(filled.count(), 1);
    QVERIFY(view.Status->text().contains(QStringLiteral("not installed")));
  }

  // A new file stops the run for the one before; only the last is shown.
  void ANewFileOvertakesARunningOne() {
    viewer::PlayersView view(QStringLiteral(ORVALIS_READERS_PATH));
    const TempFile first(JunkBeforeTag());
    const TempFile second(readerviews_test::ConflictCases().front().Image);
    QSignalSpy filled(&view, &viewer::PlayersView::Filled);
    view.ShowFile(first.Path(), LaidOut(first));
    view.ShowFile(second.Path(), LaidOut(second));
    QVERIFY(filled.wait(15000));
    QTest::qWait(200);
    QCOMPARE(filled.count(), 1);
    QVERIFY(view.Shown()->Findings.empty());
  }
};

QTEST_MAIN(PlayersViewTest)
#include "PlayersViewTest.moc"
