// The record book follows the report and gives back, after the application is gone, exactly the
// records that were never saved: in order, with every field, absent fields still absent.
#include "AlertRecorder.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

RecordPtr stone(const QString& name, int n)
{
    auto record = RecordPtr::create();
    record->id = QString::number(n);
    record->stoneName = name;
    record->shape = QStringLiteral("Oval");
    record->maxDia = QStringLiteral("8.%1").arg(n % 100);
    record->minDia = QStringLiteral("6,5"); // a decimal comma, kept as typed
    record->depth = QStringLiteral("4.1");
    record->weight = QStringLiteral("1.%1").arg(n % 100);
    return record;
}

// The report and its book: what the application's context holds of them.
struct Session
{
    explicit Session(const QString& path) { book.open(path, records); }
    RecordListModel records;
    RecordBook book;
};

QList<QStringList> contents(const QList<RecordPtr>& records)
{
    QList<QStringList> rows;
    for (const RecordPtr& record : records) {
        QStringList row;
        for (int i = 0; i < recordFieldCount; ++i) {
            const auto& field = record->field(RecordField(i));
            row << (field ? QStringLiteral("=") + *field : QStringLiteral("(absent)"));
        }
        const RefinedRecordFields& refined = record->refined;
        for (const auto& field :
             {refined.weight, refined.rangeLow, refined.rangeHigh, refined.girdle, refined.adjust})
            row << (field ? QStringLiteral("=") + *field : QStringLiteral("(absent)"));
        rows << row;
    }
    return rows;
}

} // namespace

class tst_RecordBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void unsavedRecordsSurviveTheSession_data();
    void unsavedRecordsSurviveTheSession();
    void savedOrEndedSessionLeavesNothingToRestore_data();
    void savedOrEndedSessionLeavesNothingToRestore();
    void editsInTheMiddleKeepTheOrder();
    void secondApplicationKeepsItsReportInMemory();
    void newerBookIsLeftAlone();
    void firstLayoutBookKeepsItsRecords();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void tst_RecordBook::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("data/records.sqlite"));
}

void tst_RecordBook::unsavedRecordsSurviveTheSession_data()
{
    QTest::addColumn<int>("imported");    // records read from a file first
    QTest::addColumn<bool>("partlyRead"); // the file had lines that could not be read
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("restored");
    QTest::newRow("three stones") << 0 << false << 3 << 3;
    QTest::newRow("three stones after an import of 1,000") << 1000 << false << 3 << 3;
    // Saving over the file would lose its unread lines: the records it gave are not saved ones.
    QTest::newRow("a partly read import") << 5 << true << 0 << 5;
}

void tst_RecordBook::unsavedRecordsSurviveTheSession()
{
    QFETCH(int, imported);
    QFETCH(bool, partlyRead);
    QFETCH(int, added);
    QFETCH(int, restored);
    AlertRecorder alerts;
    QList<RecordPtr> expected;
    {
        Session first(m_path);
        QVERIFY(first.book.isOpen());
        QList<RecordPtr> file;
        for (int i = 0; i < imported; ++i)
            file << stone(QStringLiteral("Imported %1").arg(i), i);
        if (imported) {
            first.records.setHeading(QStringLiteral("Lot 12"));
            first.records.replaceAll(file, !partlyRead);
        }
        auto bare = RecordPtr::create(); // only what an import of two columns leaves
        bare->depth = QStringLiteral("");
        bare->weight = QStringLiteral("0.5");
        // A weight estimator record carries its refined figures.
        auto refined = stone(QStringLiteral("Diamond"), 4);
        refined->refined = {QStringLiteral("0.90"), QStringLiteral("0.83"), QStringLiteral("0.97"),
                            QStringLiteral("Medium"), QStringLiteral("")};
        const QList<RecordPtr> stones{refined, stone(QStringLiteral("Ruby"), 1), bare,
                                      stone(QStringLiteral("Spinel; \"red\", 2"), 3)};
        for (int i = 0; i < added; ++i)
            first.records.appendRecord(stones.at(i % stones.size()));
        expected = first.records.recordList();
        // Destroyed without a save, as by a crash.
    }
    Session second(m_path);
    QVERIFY(second.book.isOpen());
    QCOMPARE(second.book.restoredCount(), restored);
    QCOMPARE(contents(second.records.recordList()), contents(expected));
    QCOMPARE(second.records.heading(), imported ? QStringLiteral("Lot 12") : QString());
    QVERIFY(second.records.hasUnsavedRecords());
    QCOMPARE(alerts.count(), 0);
}

void tst_RecordBook::savedOrEndedSessionLeavesNothingToRestore_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("restored");
    QTest::newRow("saved") << "save" << 0;
    QTest::newRow("quit cleanly") << "end" << 0;
    QTest::newRow("saved, then one more stone") << "save+add" << 3;
    QTest::newRow("only an import") << "import" << 0;
}

void tst_RecordBook::savedOrEndedSessionLeavesNothingToRestore()
{
    QFETCH(QString, ending);
    QFETCH(int, restored);
    {
        Session first(m_path);
        if (ending == "import") {
            first.records.replaceAll({stone(QStringLiteral("Ruby"), 1)});
        } else {
            first.records.appendRecord(stone(QStringLiteral("Ruby"), 1));
            first.records.appendRecord(stone(QStringLiteral("Beryl"), 2));
        }
        if (ending.startsWith("save"))
            first.records.markSaved();
        if (ending == "save+add")
            first.records.appendRecord(stone(QStringLiteral("Topaz"), 3));
        if (ending == "end")
            first.book.endSession();
    }
    Session second(m_path);
    // A later restore names only the records that were not in a file; the report shows all.
    QCOMPARE(second.book.restoredCount(), restored ? 1 : 0);
    QCOMPARE(second.records.rowCount(), restored);
}

void tst_RecordBook::editsInTheMiddleKeepTheOrder()
{
    QStringList expected;
    {
        Session first(m_path);
        for (int i = 0; i < 5; ++i)
            first.records.appendRecord(stone(QStringLiteral("S%1").arg(i), i));
        // Put back many times at one place: the order keys are halved until they must be
        // spaced out again.
        for (int i = 0; i < 80; ++i) {
            const RecordPtr moved = first.records.recordAt(2);
            first.records.removeRecordAt(2);
            first.records.insertRecord(2, moved);
            first.records.insertRecord(2, stone(QStringLiteral("N%1").arg(i), i));
        }
        first.records.removeRecordAt(0);
        first.records.removeRecordAt(first.records.rowCount() - 1);
        first.records.setHeading(QStringLiteral("Parcel B"));
        for (const RecordPtr& record : first.records.recordList())
            expected << *record->stoneName;
        QCOMPARE(first.book.status(), RecordBook::Status::Open);
    }
    Session second(m_path);
    QStringList names;
    for (const RecordPtr& record : second.records.recordList())
        names << *record->stoneName;
    QCOMPARE(names, expected);
    QCOMPARE(second.records.heading(), QStringLiteral("Parcel B"));
}

// Decided: one book per running application. A second GemGauge keeps its report in memory, says
// so once, and never writes into the first one's book.
void tst_RecordBook::secondApplicationKeepsItsReportInMemory()
{
    AlertRecorder alerts;
    auto first = std::make_unique<Session>(m_path);
    first->records.appendRecord(stone(QStringLiteral("Ruby"), 1));

    Session second(m_path);
    QCOMPARE(second.book.status(), RecordBook::Status::InUse);
    QCOMPARE(alerts.count(), 1);
    QVERIFY(alerts.last().message.contains(QStringLiteral("another GemGauge window")));
    QCOMPARE(second.records.rowCount(), 0);
    second.records.appendRecord(stone(QStringLiteral("Opal"), 2));
    QCOMPARE(second.records.rowCount(), 1);

    first->records.appendRecord(stone(QStringLiteral("Jade"), 3));
    first.reset();
    Session third(m_path);
    QCOMPARE(third.book.status(), RecordBook::Status::Open);
    QCOMPARE(third.records.rowCount(), 2);
    QCOMPARE(*third.records.recordAt(1)->stoneName, QStringLiteral("Jade"));
    QCOMPARE(alerts.count(), 1);
}

void tst_RecordBook::newerBookIsLeftAlone()
{
    {
        Session first(m_path);
        first.records.appendRecord(stone(QStringLiteral("Ruby"), 1));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=99")));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");

    AlertRecorder alerts;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record book: .*newer"));
    Session second(m_path);
    QCOMPARE(second.book.status(), RecordBook::Status::Failed);
    QCOMPARE(alerts.count(), 1);
    QVERIFY(second.book.setAsidePath().isEmpty());
    QVERIFY(QFile::exists(m_path));
    second.records.appendRecord(stone(QStringLiteral("Opal"), 2));
    QCOMPARE(second.records.rowCount(), 1);
}

// A book written before records carried refined figures opens with its records, and from then
// on keeps the figures too.
void tst_RecordBook::firstLayoutBookKeepsItsRecords()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).path()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "first");
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const char* step :
             {"CREATE TABLE records (ord REAL NOT NULL, saved INTEGER NOT NULL DEFAULT 0, id TEXT,"
              "stone_name TEXT,shape TEXT,length TEXT,width TEXT,diameter TEXT,max_dia TEXT,"
              "min_dia TEXT,depth TEXT,weight TEXT)",
              "CREATE INDEX records_by_order ON records (ord)",
              "CREATE TABLE report (name TEXT PRIMARY KEY, value TEXT)",
              "INSERT INTO records (ord, saved, id, stone_name, shape, depth, weight) "
              "VALUES (1, 0, '1', 'Ruby', 'Oval', '4.1', '1.5')",
              "PRAGMA user_version=1"})
            QVERIFY2(query.exec(QString::fromLatin1(step)), qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("first");

    AlertRecorder alerts;
    auto refined = stone(QStringLiteral("Diamond"), 2);
    refined->refined.weight = QStringLiteral("0.90");
    refined->refined.girdle = QStringLiteral("Thick");
    {
        Session first(m_path);
        QCOMPARE(first.book.status(), RecordBook::Status::Open);
        QCOMPARE(first.book.restoredCount(), 1);
        QCOMPARE(contents(first.records.recordList()).value(0).mid(1, 2),
                 (QStringList{"=Ruby", "=Oval"}));
        first.records.appendRecord(refined);
    }
    Session second(m_path);
    QCOMPARE(second.book.restoredCount(), 2);
    QCOMPARE(contents({second.records.recordAt(1)}), contents({refined}));
    QCOMPARE(alerts.count(), 0);
}

QTEST_GUILESS_MAIN(tst_RecordBook)
#include "tst_RecordBook.moc"
