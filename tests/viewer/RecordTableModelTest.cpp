// SPDX-License-Identifier: MIT
#include "RecordTableModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using viewer::RecordTableModel;

class RecordTableModelTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsRecordsCellByCell() {
    tagread::RecordList records;
    RecordTableModel model(records);
    // The tester checks the model's consistency whenever it signals a change and reports problems
    // as test failures. It is made before the first Reset so that it sees that one too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);

    // The list is changed inside the function given to Reset, so that the change falls within the
    // model's reset and attached views learn of it.
    model.Reset([&] {
      records.push_back({"[v1]title", "Hélène", "", "", "", {}});
      records.push_back({"[v2.3]Title", "夜明け", "1(UTF-16)", "TIT2", "11", {1, 0xFF, 0xFE}});
    });
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 5);
    // Columns do not follow the order of the record's fields: the text, second in the record, is
    // shown last, and "TIT2", fourth in the record, is shown second.
    const QStringList second = {"[v2.3]Title", "TIT2", "11", "1(UTF-16)", "夜明け"};
    for (int column = 0; column < 5; ++column)
      QCOMPARE(model.index(1, column).data().toString(), second[column]);
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("Hélène"));
    QCOMPARE(model.index(0, 1).data().toString(), QString());
    QVERIFY(!model.index(1, 0).data(Qt::EditRole).isValid());
    // A cell used as parent has no rows, as a flat table requires; otherwise a view could take the
    // rows for a tree.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    // Each pair lies one step outside the table of 2 rows and 5 columns.
    for (const auto& [row, column] : {std::pair{2, 0}, {-1, 0}, {0, 5}, {0, -1}})
      QVERIFY2(!model.index(row, column).isValid(), qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
    QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid());  // no row has children

    model.Reset([&] { records.clear(); });
    QCOMPARE(model.rowCount(), 0);
  }

  void HeadingsInColumnOrderLeftAligned() {
    tagread::RecordList records;
    RecordTableModel model(records);
    const QStringList headings = {"TagName", "TagID", "Size", "Encoding", "Attribute"};
    for (int column = 0; column < 5; ++column) {
      QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headings[column]);
      QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
               static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
    }
    QVERIFY(!model.headerData(5, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
  }

  void ResetsOnceForManyRows() {
    tagread::RecordList records;
    RecordTableModel model(records);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    // The whole fill must reach views as one reset; a signal for each row would mean 100000
    // updates.
    model.Reset([&] { records.resize(100000, {"[v2.3]x", "a", "0(ISO-8859-1)", "TIT2", "2", {0, 'a'}}); });
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(model.rowCount(), 100000);
  }
};

QTEST_MAIN(RecordTableModelTest)
#include "RecordTableModelTest.moc"
