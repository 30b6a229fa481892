// SPDX-License-Identifier: MIT
#include "DialogUnits.h"

#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QtTest>

#include "TemplateFont.h"
#include "ui_MainWindow.h"
#include "ui_SettingWindow.h"

// The templates are laid out in dialog units; these are the pixels they must become with
// IPAPGothic 9 pt at 96 DPI, the metric twin of the template font.
class DialogUnitsTest : public QObject {
  Q_OBJECT

 private slots:
  // Font substitutes go in before the first dialog is built. The DPI check comes here because the
  // pixel figures below hold only at 96; at another setting they would all fail with no hint of
  // the cause.
  void initTestCase() {
    viewer::InstallTemplateFontSubstitutes();
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
  }

  void TemplateFontBecomesIPAPGothic() {
    QDialog dialog;
    Ui::MainWindowTemplate().setupUi(&dialog);
    const QFontInfo info(dialog.font());
    QCOMPARE(info.family(), QStringLiteral("IPAPGothic"));
    // 9 points at 96 DPI are 9 * 96 / 72 = 12 pixels.
    QCOMPARE(info.pixelSize(), 12);
  }

  // Checks the characters one by one, so a failure names the glyph the font lacks.
  void JapaneseTextsHaveGlyphs() {
    QDialog dialog;
    Ui::SettingWindowTemplate().setupUi(&dialog);
    const QFontMetrics metrics(dialog.font());
    for (const QChar c : QStringLiteral("設定更新アウトプットタグの読み込み時にエラーが発生しました。"))
      QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
  }

  // These two figures are the base of the pixel sizes tested below: a horizontal unit is 7/4 pixel
  // and a vertical one 13/8.
  void BaseUnitsFollowTheLetterRule() {
    QDialog dialog;
    Ui::MainWindowTemplate().setupUi(&dialog);
    const viewer::DialogBaseUnits base = viewer::BaseUnitsOf(dialog.font());
    QCOMPARE(base.X, 7);
    QCOMPARE(base.Y, 13);
  }

  void MainWindowTemplateInPixels() {
    QDialog dialog;
    Ui::MainWindowTemplate ui;
    ui.setupUi(&dialog);
    // Conversion comes after setupUi, since it works on the dialog and the child widgets that
    // setupUi has placed.
    viewer::ConvertTemplateToPixels(dialog);
    QCOMPARE(dialog.size(), QSize(562, 325));
    QCOMPARE(ui.OpenButton->geometry(), QRect(9, 8, 166, 24));
    QCOMPARE(ui.PathEdit->geometry(), QRect(184, 8, 368, 24));
    QCOMPARE(ui.TagList->geometry(), QRect(9, 41, 543, 276));
  }

  void SettingWindowTemplateInPixels() {
    QDialog dialog;
    Ui::SettingWindowTemplate ui;
    ui.setupUi(&dialog);
    viewer::ConvertTemplateToPixels(dialog);
    QCOMPARE(dialog.size(), QSize(390, 375));
    QCOMPARE(ui.ValueEdit->geometry(), QRect(9, 8, 131, 24));
    QCOMPARE(ui.UpdateButton->geometry(), QRect(280, 8, 88, 24));
  }

  // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
  // once for each row. Column names and types must match the QFETCH lines there.
  void RoundsEachFigureHalfAwayFromZero_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("zero") << 0 << 0 << 0;
    QTest::newRow("half up") << 210 << 368 << 341;   // 367.5 and 341.25
    QTest::newRow("below half") << 321 << 562 << 522;  // 561.75 and 521.625
    // The negative row tells rounding away from zero from rounding up: -2 * 7 / 4 = -3.5 must
    // become -4, not -3, while -2 * 13 / 8 = -3.25 goes to the nearer -3.
    QTest::newRow("negative half") << -2 << -4 << -3;  // -3.5 and -3.25
  }
  void RoundsEachFigureHalfAwayFromZero() {
    QFETCH(int, units);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    // Fixed base units keep this test independent of the fonts installed.
    const viewer::DialogBaseUnits base{7, 13};
    QCOMPARE(viewer::HorizontalPixels(units, base), horizontal);
    QCOMPARE(viewer::VerticalPixels(units, base), vertical);
  }
};

QTEST_MAIN(DialogUnitsTest)
#include "DialogUnitsTest.moc"
