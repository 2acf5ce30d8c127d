/*
 * Exercises RecordListModel as a ten-column table over shared record pointers. Rows keep the order
 * of appendRecord, and the StoneID shown for a row is its position counted from one, written into
 * the record only when data() presents that row or when assignPositionIds runs. Removing a row
 * closes the gap and renumbers the rest, which the model announces with one dataChanged over the
 * rows that moved, while replaceAll loads a whole list through a single reset and counts as saved.
 * The dirty state follows appends and removals, not presentation.
 */
#include "core/report/RecordListModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The id defaults to absent, so records made without one test the model's own numbering.
RecordPtr makeRecord(const QString& name, std::optional<QString> id = std::nullopt)
{
    auto record = RecordPtr::create();
    record->setStoneName(name);
    record->setId(std::move(id));
    return record;
}

QString shownId(const RecordListModel& model, int row)
{
    // Reading column 0 through data() is what presents the row, and so it also rewrites the
    // record's id.
    return model.data(model.index(row, 0)).toString();
}

} // namespace

class tst_RecordListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsAndTitles();
    void recordsKeepArrivalOrder();
    void idIsPositionOncePresented();
    void removalClosesIds_data();
    void removalClosesIds();
    void removalOutsideListChangesNothing();
    void replaceAllResetsOnceAndCountsAsSaved();
    void dirtyTracksUnsavedRecords();
    void absentFieldsShowEmpty();
};

void tst_RecordListModel::columnsAndTitles()
{
    RecordListModel model;
    // The header of each of the ten columns must match columnTitles one for one.
    QCOMPARE(model.columnCount(), 10);
    const QStringList expected{"StoneID",    "StoneName",     "Shape",       "Length(mm.)",
                               "Width(mm.)", "Diameter(mm.)", "MaxDia(mm.)", "MinDia(mm.)",
                               "Depth(mm.)", "Weight(ct.)"};
    QCOMPARE(RecordListModel::columnTitles(), expected);
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), expected.at(c));
    // columnIdentifiers is a list apart from the titles; only its two ends are pinned here.
    QCOMPARE(RecordListModel::columnIdentifiers().first(), QStringLiteral("stoneID"));
    QCOMPARE(RecordListModel::columnIdentifiers().last(), QStringLiteral("weight"));
}

void tst_RecordListModel::recordsKeepArrivalOrder()
{
    RecordListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    auto first = makeRecord("Ruby");
    // Equal in content to first but a separate object, so the model has to keep two rows rather
    // than merge them.
    auto twin = makeRecord("Ruby");
    model.appendRecord(first);
    model.appendRecord(twin);
    model.appendRecord(RecordPtr()); // a null record is not a row

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(model.recordAt(0), first);
    QCOMPARE(model.recordAt(1), twin); // equal records stay two rows
    // A row past the end gives a null pointer.
    QVERIFY(model.recordAt(2).isNull());
}

void tst_RecordListModel::idIsPositionOncePresented()
{
    RecordListModel model;
    auto fromCatalogue = makeRecord("Ruby", QStringLiteral("57"));
    // An id that is not a number is replaced by the position too, once its row is shown.
    auto fromGemstoneEstimator = makeRecord("Ruby; Spinel", QStringLiteral("hi"));
    auto withoutStone = RecordPtr::create();
    model.appendRecord(fromCatalogue);
    model.appendRecord(fromGemstoneEstimator);
    model.appendRecord(withoutStone);

    // Not presented yet: the ids they arrived with.
    QCOMPARE(fromGemstoneEstimator->id(), std::optional<QString>("hi"));
    QVERIFY(!withoutStone->id());

    // Positions count from one, so row 1 shows "2".
    QCOMPARE(shownId(model, 1), QStringLiteral("2"));
    QCOMPARE(fromGemstoneEstimator->id(), std::optional<QString>("2"));
    QCOMPARE(fromCatalogue->id(), std::optional<QString>("57")); // row 0 not presented yet

    // Sets the id of every row at once, reaching row 0 and the stone-less row, which were never
    // shown.
    model.assignPositionIds();
    QCOMPARE(fromCatalogue->id(), std::optional<QString>("1"));
    QCOMPARE(withoutStone->id(), std::optional<QString>("3"));
}

void tst_RecordListModel::removalClosesIds_data()
{
    QTest::addColumn<int>("removedRow");
    QTest::addColumn<QStringList>("namesAfter");

    QTest::newRow("second of five") << 1 << QStringList{"A", "C", "D", "E"};
    QTest::newRow("first") << 0 << QStringList{"B", "C", "D", "E"};
    QTest::newRow("last") << 4 << QStringList{"A", "B", "C", "D"};
}

void tst_RecordListModel::removalClosesIds()
{
    QFETCH(int, removedRow);
    QFETCH(QStringList, namesAfter);

    RecordListModel model;
    for (const char* name : {"A", "B", "C", "D", "E"})
        model.appendRecord(makeRecord(name));
    // All five rows are presented first, so each record already holds its position id before the
    // removal.
    for (int row = 0; row < 5; ++row)
        shownId(model, row);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.removeRecordAt(removedRow));
    QCOMPARE(model.rowCount(), 4);
    // The rows that moved up are announced so the table presents them again.
    if (removedRow < 4) {
        QCOMPARE(changed.count(), 1);
        // After removing row 1 the signal spans rows 1 to 3, the last of the four rows that
        // remain.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), removedRow);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 3);
    }
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(model.recordAt(row)->stoneName(), std::optional<QString>(namesAfter.at(row)));
        // The ids run 1 to 4 again, both as shown and inside the records.
        QCOMPARE(shownId(model, row), QString::number(row + 1));
        QCOMPARE(model.recordAt(row)->id(), std::optional<QString>(QString::number(row + 1)));
    }
}

void tst_RecordListModel::removalOutsideListChangesNothing()
{
    RecordListModel model;
    // Removal from an empty list, at a negative row or one past the end returns false and leaves
    // the rows as they were.
    QVERIFY(!model.removeRecordAt(0));
    model.appendRecord(makeRecord("Ruby"));
    QVERIFY(!model.removeRecordAt(-1));
    QVERIFY(!model.removeRecordAt(1));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.removeRecordAt(0));
    QVERIFY(model.isEmpty());
}

void tst_RecordListModel::replaceAllResetsOnceAndCountsAsSaved()
{
    RecordListModel model;
    model.appendRecord(makeRecord("Old"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    const QList<RecordPtr> fromFile{makeRecord("A"), makeRecord("B"), makeRecord("C")};
    model.replaceAll(fromFile);

    QCOMPARE(reset.count(), 1);
    // replaceAll goes through one model reset and emits no row insertions.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.recordList(), fromFile);
    QVERIFY(!model.isDirty());

    // An empty list empties the model.
    model.replaceAll({});
    QVERIFY(model.isEmpty());
}

void tst_RecordListModel::dirtyTracksUnsavedRecords()
{
    RecordListModel model;
    QVERIFY(!model.hasUnsavedRecords());
    model.appendRecord(makeRecord("A"));
    model.appendRecord(makeRecord("B"));
    QVERIFY(model.hasUnsavedRecords());
    model.markSaved();
    QVERIFY(!model.hasUnsavedRecords());

    // Presenting a row writes its position id into the record, yet the model stays clean.
    shownId(model, 1); // presenting a row is not a change
    QVERIFY(!model.isDirty());

    // Unlike presentation, a removal is an unsaved change.
    model.removeRecordAt(0);
    QVERIFY(model.hasUnsavedRecords());
    model.clear();
    // clear leaves nothing unsaved.
    QVERIFY(!model.hasUnsavedRecords());
    QVERIFY(model.isEmpty());
}

void tst_RecordListModel::absentFieldsShowEmpty()
{
    RecordListModel model;
    auto oval = RecordPtr::create();
    oval->setShape(QStringLiteral("Oval"));
    oval->setMaxDia(QStringLiteral("8.1"));
    oval->setMinDia(QStringLiteral("6.0"));
    model.appendRecord(oval);

    // Cells follow columnTitles: StoneID shows the position "1" though the record had no id, and
    // absent fields show as empty strings.
    const QStringList cells{"1", "", "Oval", "", "", "", "8.1", "6.0", "", ""};
    for (int c = 0; c < cells.size(); ++c)
        QCOMPARE(model.data(model.index(0, c)).toString(), cells.at(c));
    // Column 10 lies past the last column and gives an invalid variant, as does the decoration
    // role for a valid cell.
    QVERIFY(!model.data(model.index(0, 10)).isValid());
    QVERIFY(!model.data(model.index(0, 1), Qt::DecorationRole).isValid());
}

QTEST_GUILESS_MAIN(tst_RecordListModel)
#include "tst_RecordListModel.moc"
