// SPDX-License-Identifier: MIT
#include <QScreen>
#include <QtTest>

#include "InspectorWindow.h"
#include "MainWindowFixture.h"
#include "TemplateFont.h"
#include "WindowGeometry.h"

using namespace viewertest;

// Run once for each screen size that CTest gives the offscreen platform: the inspector's
// first opening lays its whole frame, title bar included, on the screen, beside the main
// window where there is room, centred where there is not.
class InspectorFirstOpeningTest : public QObject, MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { viewer::InstallTemplateFontSubstitutes(); }
  void init() { Start(); }
  void cleanup() { Stop(); }

  void WholeFrameLiesOnTheScreenCentred() {
    MakeShown();
    Dialog->OpenInspector(-1);
    viewer::InspectorWindow& inspector = *Window().Inspector();
    const QRect area = inspector.screen()->availableGeometry();
    const auto frame = [&] {
      const viewer::WindowRect outer = viewer::OuterRect(inspector);
      return QRect(QPoint(outer.Left, outer.Top), QPoint(outer.Right - 1, outer.Bottom - 1));
    };
    QTRY_VERIFY2(area.contains(frame()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                        .arg(frame().x()).arg(frame().y()).arg(frame().width())
                                                        .arg(frame().height()).arg(area.width()).arg(area.height())));
    const QRect owner = Dialog->frameGeometry();
    const bool roomBeside = owner.left() - area.left() > frame().width() || area.right() - owner.right() > frame().width();
    if (area.width() >= 3200) QVERIFY(roomBeside);  // the widest screen of the runs has room
    if (roomBeside) {
      // Beside the main window, which stays in sight.
      QVERIFY(!frame().intersects(owner));
      QCOMPARE(frame().top(), owner.top());
    } else {
      QVERIFY(std::abs((frame().left() - area.left()) - (area.right() - frame().right())) <= 1);
      QVERIFY(std::abs((frame().top() - area.top()) - (area.bottom() - frame().bottom())) <= 1);
    }
    // A smaller screen gets a window no smaller than it needs to be: a pixel in from its edges.
    QVERIFY(frame().width() == area.width() - 2 || frame().width() > 1000);
    QVERIFY(frame().height() == area.height() - 2 || frame().height() > 680);
    // Saved as it lies, and restorable, so the next run puts it back there.
    const QRect shown = frame();
    Dialog->done(QDialog::Rejected);
    const std::optional<viewer::WindowRect> saved = Settings->StoredRect(viewer::kInspectorWindowSection);
    QVERIFY(saved.has_value());
    QCOMPARE(QRect(QPoint(saved->Left, saved->Top), QPoint(saved->Right - 1, saved->Bottom - 1)), shown);
  }
};

QTEST_MAIN(InspectorFirstOpeningTest)
#include "InspectorFirstOpeningTest.moc"
