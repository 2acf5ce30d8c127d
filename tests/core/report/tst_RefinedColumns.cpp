/*
 * Tests how ReportFile writes and reads the five refined columns that can follow the ten record
 * columns. makeCSVText adds them only when some record carries refined values and then writes
 * fifteen values on every line, each behind four spaces of padding. parseRecords reads them back
 * by title, so a file without them loads into records with empty refined lists and writes out
 * again unchanged. The round trip runs with both field separators.
 */
#include "core/report/RecordListModel.h"
#include "core/report/RefinedColumns.h"
#include "core/report/ReportFile.h"

#include <QObject>
#include <QTest>

namespace {

// A round stone with no refined values; on its own it is written in the ten-column form.
RecordPtr roundStone(const QString& weight)
{
    auto record = RecordPtr::create();
    record->setId(QStringLiteral("1"));
    record->setStoneName(QStringLiteral("Diamond"));
    record->setShape(QStringLiteral("Round"));
    record->setDiameter(QStringLiteral("6.50"));
    record->setDepth(QStringLiteral("3.90"));
    record->setWeight(weight);
    return record;
}

RecordPtr refinedMarquise()
{
    auto record = RecordPtr::create();
    record->setId(QStringLiteral("2"));
    record->setStoneName(QStringLiteral("Diamond"));
    record->setShape(QStringLiteral("Marquise"));
    record->setLength(QStringLiteral("10.00"));
    record->setWidth(QStringLiteral("5.00"));
    record->setDepth(QStringLiteral("3.00"));
    record->setWeight(QStringLiteral("0.83"));
    // Five refined texts in the order of the extra titles checked below: Refined, RangeLow,
    // RangeHigh, Girdle and Adjust.
    record->setRefined({QStringLiteral("0.89"), QStringLiteral("0.84"), QStringLiteral("0.95"),
                        QStringLiteral("Thick"), QStringLiteral("0.0")});
    return record;
}

// Taken once from the model, so writing and reading use the same titles.
const QStringList titles = RecordListModel::columnTitles();

} // namespace

// The refined columns of the report file: present only with a refined value, read back by title.
class tst_RefinedColumns : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsWithoutRefinedValuesKeepTheOlderForm();
    void refinedColumnsFollowTheTen();
    void roundTrip_data();
    void roundTrip();
    void olderFileReadsWithoutRefinedValues();
};

void tst_RefinedColumns::listsWithoutRefinedValuesKeepTheOlderForm()
{
    const QString text =
        ReportFile::makeCSVText({roundStone("1.0")}, titles, std::nullopt, QStringLiteral(","));
    QCOMPARE(text, QStringLiteral("StoneID,StoneName,Shape,Length(mm.),Width(mm.),Diameter(mm.),"
                                  "MaxDia(mm.),MinDia(mm.),Depth(mm.),Weight(ct.)\n"
                                  "    1,    Diamond,    Round,    ,    ,    6.50,    ,    ,    "
                                  "3.90,    1.0\n"));
}

void tst_RefinedColumns::refinedColumnsFollowTheTen()
{
    const QString text = ReportFile::makeCSVText({roundStone("1.0"), refinedMarquise()}, titles,
                                                 std::nullopt, QStringLiteral(";"));
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.at(0),
             titles.join(u';') + QStringLiteral(";Refined(ct.);RangeLow(ct.);RangeHigh(ct.);Girdle;"
                                                "Adjust(%)"));
    // A record without refined figures leaves the five empty; every line has fifteen values.
    QCOMPARE(lines.at(1).count(u';'), 14);
    QVERIFY(lines.at(1).endsWith(QStringLiteral("1.0;    ;    ;    ;    ;    ")));
    QVERIFY(
        lines.at(2).endsWith(QStringLiteral("0.83;    0.89;    0.84;    0.95;    Thick;    0.0")));
}

void tst_RefinedColumns::roundTrip_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow(",") << ",";
    QTest::newRow(";") << ";";
}

void tst_RefinedColumns::roundTrip()
{
    QFETCH(QString, separator);
    const QString text = ReportFile::makeCSVText({roundStone("1.0"), refinedMarquise()}, titles,
                                                 std::nullopt, separator);
    // Read back by title with the separator the text was written with.
    const QList<RecordPtr> records = ReportFile::parseRecords(text, titles, separator);
    QCOMPARE(records.size(), 2);
    // The five empty refined values of the round stone come back as an empty refined list, not as
    // five empty strings.
    QVERIFY(records.at(0)->refined().isEmpty());
    QCOMPARE(records.at(1)->refined(), refinedMarquise()->refined());
    // A ";" file is a decimal-comma file: its numbers come in with the comma.
    const bool commaFile = separator == u";";
    // Under ";" the weight written as "0.83" is read back as "0,83", so the byte comparison below
    // runs only for the "," file.
    QCOMPARE(records.at(1)->weight().value_or(QString()),
             commaFile ? QStringLiteral("0,83") : QStringLiteral("0.83"));
    // Written again, the file is the same.
    if (!commaFile)
        QCOMPARE(ReportFile::makeCSVText(records, titles, std::nullopt, separator), text);
}

void tst_RefinedColumns::olderFileReadsWithoutRefinedValues()
{
    const QString older = ReportFile::makeCSVText({roundStone("1.0"), roundStone("1.1")}, titles,
                                                  std::nullopt, QStringLiteral(","));
    const QList<RecordPtr> records = ReportFile::parseRecords(older, titles, QStringLiteral(","));
    QCOMPARE(records.size(), 2);
    // Records read from a file without refined titles have none, so writing them again drops the
    // five columns and gives the older text exactly.
    QVERIFY(!RefinedColumns::anyRefined(records));
    QCOMPARE(ReportFile::makeCSVText(records, titles, std::nullopt, QStringLiteral(",")), older);
}

// These tests need no application object, so none is created.
QTEST_APPLESS_MAIN(tst_RefinedColumns)
#include "tst_RefinedColumns.moc"
