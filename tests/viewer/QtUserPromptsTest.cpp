// SPDX-License-Identifier: MIT
#include "QtUserPrompts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>
#include <functional>

#include "ShowDebugMessage.h"
#include "TempFile.h"
#include "TemplateFont.h"
#include "TextFile.h"

using testsupport::TempFolder;
using viewer::QtUserPrompts;

namespace {

// Runs check on the modal widget of type T once it is up, so that the real dialogs can be
// looked at and answered from inside their own event loop.
template <typename T>
void WhenModalShown(std::function<void(T&)> check) {
  // The timer has no parent, since it must outlive this function: the caller goes on to open the
  // dialog, and the handler deletes the timer once it has found its widget.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, check] {
    // An open QMenu counts as the active popup and not as a modal widget, so the popup is asked
    // for first; file dialogs and message boxes come from the second call.
    QWidget* widget = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::activeModalWidget();
    // The cast gives null for no widget as well as for one of another type. The timer then goes on
    // polling, so a wait for a QMessageBox passes over the QFileDialog that is still in front.
    if (T* shown = qobject_cast<T*>(widget)) {
      // Polling ends before check runs, because check may open a further dialog with an event loop
      // of its own, and a tick in there would call check again.
      poll->stop();
      // Deleting at once would destroy the lambda that is running, with the check it holds. The
      // deferred delete waits until control is back in the event loop that delivered this tick.
      poll->deleteLater();
      check(*shown);
    }
  });
  poll->start();
}

QStringList VisibleFilterLabels(QFileDialog& dialog) {
  QStringList labels;
  // This is the object name inside Qt's own widget dialog. If no such box is found the list stays
  // empty, and the caller's comparison fails instead of the loop using a null pointer.
  const QComboBox* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  for (int i = 0; types != nullptr && i < types->count(); ++i) labels << types->itemText(i);
  return labels;
}

void TypeAndAccept(QFileDialog& dialog, const QString& name) {
  QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  edit->setText(name);
  // The key press goes the way a user's does, so the dialog adds its default suffix and makes its
  // checks. A question about replacing a file runs inside this call, which returns only after the
  // answer.
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

// Each test that opens a dialog sets up WhenModalShown first and then makes the call under test.
// That call blocks in the dialog's event loop, where the handler looks at the dialog and closes
// it; set up afterwards, the handler would never get its turn.
class QtUserPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the first test, so the font substitutes are in place for each
  // dialog.
  void initTestCase() { viewer::InstallTemplateFontSubstitutes(); }

  void OpenDialogOffersMp3Files() {
    TempFolder folder;
    // An open dialog accepts existing files only. There is no file named "song", so the name typed
    // below is accepted only because it becomes "song.mp3".
    viewertest::WriteText(folder.Join("song.mp3"), "x");
    QWidget owner;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
      QCOMPARE(dialog.parentWidget(), &owner);
      QCOMPARE(VisibleFilterLabels(dialog), QStringList{"MP3 File(*.mp3)"});
      QCOMPARE(dialog.directory().absolutePath(), QString::fromStdString(folder.Path()));
      // A name typed without extension gets "mp3".
      TypeAndAccept(dialog, QString::fromStdString(folder.Join("song")));
    });
    QCOMPARE(QtUserPrompts().AskOpenPath(&owner, folder.Path()), std::optional<std::string>(folder.Join("song.mp3")));
  }

  void CancelledOpenGivesNothing() {
    // Without a folder of its own the dialog starts in the current one.
    QString shown;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
      shown = dialog.directory().absolutePath();
      dialog.reject();
    });
    QCOMPARE(QtUserPrompts().AskOpenPath(nullptr, ""), std::nullopt);
    QCOMPARE(shown, QDir::currentPath());
  }

  void PictureSaveAsksBeforeReplacingTheSuffixedName() {
    TempFolder folder;
    viewertest::WriteText(folder.Join("cover.jpg"), "old");
    bool asked = false;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
      // A name typed without extension gets "jpg", and the dialog asks about the file it names.
      QCOMPARE(VisibleFilterLabels(dialog), (QStringList{"Jpeg File(*.jpg)", "All File(*.*)"}));
      QCOMPARE(dialog.directory().absolutePath(), QString::fromStdString(folder.Path()));
      // This wait has to be set up before the name is typed, because the question opens within
      // TypeAndAccept and blocks there.
      WhenModalShown<QMessageBox>([&](QMessageBox& question) {
        // The question shows that the suffix came before the check for an existing file: "cover"
        // does not exist, "cover.jpg" does.
        asked = question.text().contains(QStringLiteral("cover.jpg"));
        question.button(QMessageBox::Yes)->click();
      });
      TypeAndAccept(dialog, QString::fromStdString(folder.Join("cover")));
    });
    const tagread::SaveDialogChoice choice{"jpg", {{"Jpeg File(*.jpg)", "*.jpg"}, {"All File(*.*)", "*.*"}}};
    QCOMPARE(QtUserPrompts().AskSavePath(nullptr, choice, folder.Path()), std::optional<std::string>(folder.Join("cover.jpg")));
    // The returned path would be the same if the file were replaced without a question, so the
    // flag is what proves that one was asked.
    QVERIFY(asked);
  }

  void AllFilesSaveAddsNoSuffix() {
    TempFolder folder;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
      QCOMPARE(VisibleFilterLabels(dialog), QStringList{"All File(*.*)"});
      TypeAndAccept(dialog, QString::fromStdString(folder.Join("noext")));
    });
    // With "*" as the default extension the typed "noext" must come back unchanged, not as
    // "noext.*".
    const tagread::SaveDialogChoice choice{"*", {{"All File(*.*)", "*.*"}}};
    QCOMPARE(QtUserPrompts().AskSavePath(nullptr, choice, folder.Path()), std::optional<std::string>(folder.Join("noext")));
  }

  void AllFilesFilterMatchesNamesWithoutDot() {
    // Qt takes the pattern from the last parentheses. Left as "*.*" it would demand a dot and hide
    // a file such as "noext", so it becomes "*", while the label in front keeps its text.
    QCOMPARE(viewer::QtNameFilter({"All File(*.*)", "*.*"}), QStringLiteral("All File(*.*) (*)"));
    QCOMPARE(viewer::QtNameFilter({"Jpeg File(*.jpg)", "*.jpg"}), QStringLiteral("Jpeg File(*.jpg) (*.jpg)"));
  }

  void MessageBoxCarriesTheApplicationName() {
    QWidget owner;
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
      QCOMPARE(box.windowTitle(), QCoreApplication::applicationName());
      QCOMPARE(box.icon(), QMessageBox::NoIcon);
      QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      // Plain text makes the "<b>" at the end of the message show as typed; with automatic format
      // detection it could be taken for markup.
      QCOMPARE(box.textFormat(), Qt::PlainText);
      QCOMPARE(box.text(), QStringLiteral("タグの読み込み時にエラーが発生しました(-1)。<b>"));
      QCOMPARE(box.parentWidget(), &owner);
      box.button(QMessageBox::Ok)->click();
    });
    QtUserPrompts().ShowMessage(&owner, QStringLiteral("タグの読み込み時にエラーが発生しました(-1)。<b>"));
  }

  void DebugMessageIsAnOwnerlessInformationBox() {
    // ShowDebugMessage gives no result to compare, and without a box none of the checks in the
    // handler would run, so the flag shows that they did.
    bool seen = false;
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
      seen = true;
      QCOMPARE(box.windowTitle(), QStringLiteral("デバッグ情報"));
      QCOMPARE(box.icon(), QMessageBox::Information);
      QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(box.textFormat(), Qt::PlainText);
      QCOMPARE(box.parentWidget(), nullptr);
      QCOMPARE(box.text(), QStringLiteral("Error: File couldn't open!"));
      box.button(QMessageBox::Ok)->click();
    });
    QtUserPrompts prompts;
    viewer::ShowDebugMessage(prompts, "Error: File couldn't open!");
    QVERIFY(seen);
  }

  // The arguments fill the format in order and "%%" becomes one percent sign: -4 and "ab" give "-4
  // / ab / 100%".
  void DebugMessageFormatsAsPrintf() {
    WhenModalShown<QMessageBox>([&](QMessageBox& box) {
      QCOMPARE(box.text(), QStringLiteral("-4 / ab / 100%"));
      box.button(QMessageBox::Ok)->click();
    });
    QtUserPrompts prompts;
    viewer::ShowDebugMessage(prompts, "%d / %s / 100%%", -4, "ab");
  }

  // Both rows open the same menu; Return on the item must give true, and Escape must give false.
  void PopupMenuHasTheOneOutputItem_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("chosen") << true;
    QTest::newRow("dismissed") << false;
  }
  void PopupMenuHasTheOneOutputItem() {
    QFETCH(bool, choose);
    QWidget owner;
    const QPoint point(120, 90);
    WhenModalShown<QMenu>([&](QMenu& menu) {
      QCOMPARE(menu.actions().size(), 1);
      QCOMPARE(menu.actions().first()->text(), QStringLiteral("アウトプット(&O)..."));
      // A popup's geometry is in screen coordinates, so the point is used as it is, with no offset
      // from the owner.
      QCOMPARE(menu.geometry().topLeft(), point);
      if (choose) {
        // Return triggers the highlighted item, and a menu opened by code may have none, so the
        // item is made active first.
        menu.setActiveAction(menu.actions().first());
        QTest::keyClick(&menu, Qt::Key_Return);
      } else {
        QTest::keyClick(&menu, Qt::Key_Escape);
      }
    });
    QCOMPARE(QtUserPrompts().ChooseOutputFromMenu(&owner, point), choose);
  }
};

QTEST_MAIN(QtUserPromptsTest)
#include "QtUserPromptsTest.moc"
