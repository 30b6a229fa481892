// SPDX-License-Identifier: MIT
#include "WindowPlacement.h"

#include <QtTest>

using viewer::FitToScreens;

// Checks how a stored window rectangle is fitted to the available screen areas. The data slot
// supplies a stored rectangle, a list of areas and the expected result, and Qt Test runs the slot
// of the same name without "_data" once per row. A separate slot checks that the real area list
// starts with the primary screen, which the row for a rectangle off every screen relies on. The
// declaration below lets a vector of rectangles travel through a test column.
Q_DECLARE_METATYPE(std::vector<QRect>)

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void FitsTheRectangleToTheScreens_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<std::vector<QRect>>("areas");
    QTest::addColumn<QRect>("fitted");
    const std::vector<QRect> one = {QRect(0, 0, 1280, 1024)};
    const std::vector<QRect> small = {QRect(0, 0, 800, 600)};
    // Primary first; a second screen to its right, lower and smaller; a panel takes 30 px on top.
    const std::vector<QRect> two = {QRect(0, 30, 1280, 994), QRect(1280, 200, 1024, 768)};

    QTest::newRow("on the screen: exact") << QRect(100, 100, 600, 400) << one << QRect(100, 100, 600, 400);
    QTest::newRow("touching every edge: exact") << QRect(0, 0, 1280, 1024) << one << QRect(0, 0, 1280, 1024);
    // Width and height are raised separately: the width 2 becomes 202 and the height 100 becomes
    // 125.
    QTest::newRow("no bigger than a frame grows") << QRect(100, 100, 2, 100) << one << QRect(100, 100, 202, 125);
    QTest::newRow("one pixel grows") << QRect(1, 1, 1, 1) << one << QRect(1, 1, 202, 125);
    // Growth comes before the move: at 202x125 the right edge would pass 1280 and the bottom 1024,
    // so x becomes 1280 - 202 = 1078 and y 1024 - 125 = 899.
    QTest::newRow("grown past the edge moves in") << QRect(1200, 1000, 2, 2) << one << QRect(1078, 899, 202, 125);
    QTest::newRow("saved on a larger screen") << QRect(900, 700, 564, 350) << small << QRect(236, 250, 564, 350);
    QTest::newRow("wider than the screen") << QRect(50, 50, 1450, 350) << one << QRect(0, 50, 1280, 350);
    QTest::newRow("huge") << QRect(1, 1, 99999, 99999) << small << QRect(0, 0, 800, 600);
    QTest::newRow("left of every screen") << QRect(-700, 100, 600, 400) << one << QRect(0, 100, 600, 400);
    QTest::newRow("under the panel moves down") << QRect(100, 10, 600, 400) << two << QRect(100, 30, 600, 400);
    QTest::newRow("across both screens: exact") << QRect(1000, 300, 600, 400) << two << QRect(1000, 300, 600, 400);
    // The second screen holds 520x68 pixels of it and the first only 80x124, so it moves wholly
    // into the second: x to 1280, y to 968 - 200 = 768.
    QTest::newRow("mostly on the second screen") << QRect(1200, 900, 600, 200) << two << QRect(1280, 768, 600, 200);
    // The second screen ends at x 2304, so nothing overlaps and the primary takes it: x is 1280 -
    // 600 = 680.
    QTest::newRow("beyond the second screen") << QRect(2500, 300, 600, 400) << two << QRect(680, 300, 600, 400);
    QTest::newRow("off every screen: the primary") << QRect(100, 5000, 600, 400) << two << QRect(100, 624, 600, 400);
    QTest::newRow("no screens: only the minimum") << QRect(5, 5, 1, 1) << std::vector<QRect>{}
                                                  << QRect(5, 5, 202, 125);
  }
  void FitsTheRectangleToTheScreens() {
    QFETCH(QRect, stored);
    QFETCH(std::vector<QRect>, areas);
    QFETCH(QRect, fitted);
    // The minimum: a 200x100 client in a frame of 1, 1, 20 and 5 pixels.
    QCOMPARE(FitToScreens(stored, QSize(202, 125), areas), fitted);
  }

  void PrimaryScreenComesFirst() {
    const std::vector<QRect> areas = viewer::AvailableAreas();
    QVERIFY(!areas.empty());
    QCOMPARE(areas.front(), QGuiApplication::primaryScreen()->availableGeometry());
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
