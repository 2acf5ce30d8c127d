// The record book follows the report and gives back, after the application is gone, exactly the
// records that were never saved: in order, with every field, absent fields still absent.
#include "AlertRecorder.h"
#include "BookInspection.h"
#include "ScopedUmask.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <utility>

namespace {

RecordPtr stone(const QString& name, int n)
{
    auto record = RecordPtr::create();
    record->setId(QString::number(n));
    record->setStoneName(name);
    record->setShape(QStringLiteral("Oval"));
    record->setMaxDia(QStringLiteral("8.%1").arg(n % 100));
    record->setMinDia(QStringLiteral("6,5")); // a decimal comma, kept as typed
    record->setDepth(QStringLiteral("4.1"));
    record->setWeight(QStringLiteral("1.%1").arg(n % 100));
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
            const auto field = record->value(RecordField(i));
            row << (field ? QStringLiteral("=") + *field : QStringLiteral("(absent)"));
        }
        const RefinedRecordFields& refined = record->refined();
        for (const auto& field :
             {refined.weight, refined.rangeLow, refined.rangeHigh, refined.girdle, refined.adjust})
            row << (field ? QStringLiteral("=") + *field : QStringLiteral("(absent)"));
        const auto number = record->registerNumber();
        row << (number ? QStringLiteral("=") + *number : QStringLiteral("(absent)"));
        rows << row;
    }
    return rows;
}

// How the book's file declares a table, as SQLite keeps it.
QString tableSql(const QString& path, const QString& table)
{
    QString sql;
    inspectBook(path, [&](QSqlQuery& query) {
        if (query.exec(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table)) &&
            query.next())
            sql = query.value(0).toString();
    });
    return sql;
}

// Where a table's root page starts in the book's file: its page number and the page size
// (0 and 0 when the book cannot be read).
std::pair<qint64, qint64> rootPage(const QString& path, const QString& table)
{
    std::pair<qint64, qint64> found{0, 0};
    inspectBook(path, [&](QSqlQuery& query) {
        if (query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                           .arg(table)) &&
            query.next()) {
            found.first = query.value(0).toLongLong();
            if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next())
                found.second = query.value(0).toLongLong();
        }
    });
    return found;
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
    void stagedImportIsTakenOver_data();
    void stagedImportIsTakenOver();
    void windowWritesWhileAnImportIsStaged();
    void stoppedStagingLeavesNothing();
    void clearedBookGivesItsSpaceBack();
    void bookIsOwnerOnly();
    void secondApplicationKeepsItsReportInMemory();
    void lockWithNoLiveOwnerIsTakenOver_data();
    void lockWithNoLiveOwnerIsTakenOver();
    void lockHeldByALiveOwnerIsKept();
    void newerBookIsLeftAlone();
    void damagedBookGivesBackEveryReadableRecord_data();
    void damagedBookGivesBackEveryReadableRecord();
    void damagedPageInventsNoRecords_data();
    void damagedPageInventsNoRecords();
    void firstLayoutBookKeepsItsRecords();
    void bookCutShortAfterACrashIsNoticed_data();
    void bookCutShortAfterACrashIsNoticed();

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
    QTest::newRow("five stones") << 0 << false << 5 << 5;
    QTest::newRow("five stones after an import of 1,000") << 1000 << false << 5 << 5;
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
        bare->setDepth(QStringLiteral(""));
        bare->setWeight(QStringLiteral("0.5"));
        // A weight estimator record carries its refined figures.
        auto refined = stone(QStringLiteral("Diamond"), 4);
        refined->setRefined({QStringLiteral("0.90"), QStringLiteral("0.83"), QStringLiteral("0.97"),
                             QStringLiteral("Medium"), QStringLiteral("")});
        // One that entered the register, named in letters beyond ASCII.
        auto registered = stone(QString::fromUtf8("Jadeite 翡翠 \U0001F48E"), 5);
        registered->setRegisterNumber(QStringLiteral("GG-000042"));
        const QList<RecordPtr> stones{refined, stone(QStringLiteral("Ruby"), 1), bare,
                                      stone(QStringLiteral("Spinel; \"red\", 2"), 3), registered};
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
    QCOMPARE(second.book.restoredRecords().size(), second.book.restoredCount());
    if (restored) {
        // The very record objects of the list, so that they alone can be discarded.
        QCOMPARE(second.book.restoredRecords().constFirst(), second.records.recordAt(2));
        QCOMPARE(*second.book.restoredRecords().constFirst()->stoneName(), QStringLiteral("Topaz"));
    }
}

// Lot headings are clients' business: the book and its journal are the owner's alone.
void tst_RecordBook::bookIsOwnerOnly()
{
    const ScopedUmask open(0);
    Session session(m_path);
    session.records.appendRecord(stone(QStringLiteral("Ruby"), 1));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QString& path : {m_path, m_path + QStringLiteral("-wal")}) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY((QFile::permissions(path) & ownerOnly) == ownerOnly);
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    }
    QCOMPARE(QFile::permissions(QFileInfo(m_path).absolutePath()) & others,
             QFileDevice::Permissions());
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
            expected << *record->stoneName();
        QCOMPARE(first.book.status(), RecordBook::Status::Open);
    }
    Session second(m_path);
    QStringList names;
    for (const RecordPtr& record : second.records.recordList())
        names << *record->stoneName();
    QCOMPARE(names, expected);
    QCOMPARE(second.records.heading(), QStringLiteral("Parcel B"));
}

// Decided: one book per running application. A second GemGauge keeps its report in memory, says
// so once, and never writes into the first one's book.
void tst_RecordBook::stagedImportIsTakenOver_data()
{
    QTest::addColumn<bool>("partlyRead");
    QTest::addColumn<bool>("otherRecords"); // the report is replaced by a list not staged
    QTest::addColumn<int>("restored");
    // The one stone put in the middle afterwards is unsaved: the whole report comes back.
    QTest::newRow("whole file") << false << false << 1;
    QTest::newRow("partly read file") << true << false << 2 * RecordStaging::batchRows + 8;
    QTest::newRow("other records than staged") << false << true << 1;
}

void tst_RecordBook::stagedImportIsTakenOver()
{
    QFETCH(bool, partlyRead);
    QFETCH(bool, otherRecords);
    QFETCH(int, restored);
    // Over two batches, so that the takeover sees rows of more than one transaction.
    const int count = 2 * RecordStaging::batchRows + 7;
    QStringList expected;
    {
        Session first(m_path);
        first.records.appendRecord(stone(QStringLiteral("Before"), 1));
        QList<RecordPtr> file;
        for (int i = 0; i < count; ++i)
            file << stone(QStringLiteral("Imported %1").arg(i), i);
        QList<int> progress;
        const std::optional<RecordStaging::Staged> staged =
            first.book.staging()->write(file, !partlyRead, [&](int percent) {
                progress << percent;
                return true;
            });
        QVERIFY(staged);
        QCOMPARE(progress, (QList<int>{0, 49, 99}));
        QVERIFY(rootPage(m_path, RecordStaging::table).first > 0);
        first.book.adoptStaged(*staged);
        if (otherRecords)
            file.replace(5, stone(QStringLiteral("Not staged"), 5));
        first.records.replaceAll(file, !partlyRead);
        // Taken over as it stands, not written again: a table SQLite renamed is declared under
        // its new name in quotes, one the book made itself is not. (Its root page is no sign:
        // a book that gives back free space moves root pages when a table is dropped.)
        QCOMPARE(tableSql(m_path, QStringLiteral("records")).contains(u"\"records\""),
                 !otherRecords);
        first.records.insertRecord(3, stone(QStringLiteral("Inserted"), 3));
        QCOMPARE(first.book.status(), RecordBook::Status::Open);
        QCOMPARE(rootPage(m_path, RecordStaging::table).first, 0);
        for (const RecordPtr& record : first.records.recordList())
            expected << *record->stoneName();
    }
    Session second(m_path);
    QCOMPARE(second.book.restoredCount(), restored);
    QStringList names;
    for (const RecordPtr& record : second.records.recordList())
        names << *record->stoneName();
    QCOMPARE(names, expected);
}

// A stone added while an import is staged is written at once, between the staging's batches;
// a staging never taken over (the session ended first) is gone at the next start.
void tst_RecordBook::windowWritesWhileAnImportIsStaged()
{
    {
        Session first(m_path);
        QList<RecordPtr> file;
        for (int i = 0; i < 5 * RecordStaging::batchRows; ++i)
            file << stone(QStringLiteral("Imported %1").arg(i), i);
        std::atomic_bool done = false;
        std::optional<RecordStaging::Staged> staged;
        const std::shared_ptr<RecordStaging> staging = first.book.staging();
        std::unique_ptr<QThread> worker(QThread::create([&] {
            staged = staging->write(file, true, [](int) { return true; });
            done = true;
        }));
        worker->start();
        int added = 0;
        while (!done || added < 3) {
            first.records.appendRecord(stone(QStringLiteral("Added %1").arg(added), added));
            ++added;
            QCOMPARE(first.book.status(), RecordBook::Status::Open);
        }
        QVERIFY(worker->wait(60000));
        QVERIFY(staged);
        QVERIFY(rootPage(m_path, RecordStaging::table).first > 0);
        QCOMPARE(first.records.rowCount(), added);
        // Ended as by a crash, before the import replaced the report.
    }
    Session second(m_path);
    QCOMPARE(rootPage(m_path, RecordStaging::table).first, 0);
    QCOMPARE(second.book.restoredCount(), second.records.rowCount());
    QVERIFY(second.records.rowCount() >= 3);
    QCOMPARE(*second.records.recordAt(0)->stoneName(), QStringLiteral("Added 0"));
}

void tst_RecordBook::stoppedStagingLeavesNothing()
{
    Session session(m_path);
    session.records.appendRecord(stone(QStringLiteral("Kept"), 1));
    QList<RecordPtr> file;
    for (int i = 0; i < 3 * RecordStaging::batchRows; ++i)
        file << stone(QStringLiteral("Imported %1").arg(i), i);
    // Stopped after the first batch.
    int reports = 0;
    QVERIFY(!session.book.staging()->write(file, true, [&](int) { return ++reports < 2; }));
    QCOMPARE(rootPage(m_path, RecordStaging::table).first, 0);
    // Staged and then declined: removed as well, and the report's own rows stay.
    const std::optional<RecordStaging::Staged> staged =
        session.book.staging()->write(file, true, [](int) { return true; });
    QVERIFY(staged);
    session.book.adoptStaged(*staged);
    session.book.discardStaged();
    QCOMPARE(rootPage(m_path, RecordStaging::table).first, 0);
    session.records.appendRecord(stone(QStringLiteral("Later"), 2));
    QCOMPARE(session.book.status(), RecordBook::Status::Open);
    session.book.close();
    Session again(m_path);
    QCOMPARE(again.records.rowCount(), 2);
}

void tst_RecordBook::clearedBookGivesItsSpaceBack()
{
    // Pages in use by the book's file, as another connection sees them.
    const auto pages = [this] {
        qint64 count = 0;
        inspectBook(m_path, [&](QSqlQuery& query) {
            if (query.exec(QStringLiteral("PRAGMA page_count")) && query.next())
                count = query.value(0).toLongLong();
        });
        return count;
    };
    Session session(m_path);
    QList<RecordPtr> file;
    for (int i = 0; i < 150000; ++i)
        file << stone(QStringLiteral("Imported %1").arg(i), i);
    // What the book takes on the disk, its journal included.
    const auto bytes = [this] {
        return QFileInfo(m_path).size() + QFileInfo(m_path + QStringLiteral("-wal")).size();
    };
    session.records.replaceAll(file, true);
    const qint64 full = pages();
    const qint64 fullBytes = bytes();
    session.records.replaceAll({}, true);
    // Freed inside the file at once, given back once the book is quiet.
    QVERIFY(pages() >= full);
    QTRY_VERIFY_WITH_TIMEOUT(pages() < full / 4, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(bytes() < fullBytes / 4, 10000);
    QCOMPARE(session.book.status(), RecordBook::Status::Open);
    // The book goes on as before.
    session.records.appendRecord(stone(QStringLiteral("Ruby"), 1));
    session.book.close();
    Session again(m_path);
    QCOMPARE(again.records.rowCount(), 1);
}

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
    QCOMPARE(*third.records.recordAt(1)->stoneName(), QStringLiteral("Jade"));
    QCOMPARE(alerts.count(), 1);
}

// A crash can leave the lock in any shape; one that no running process holds must not keep the
// unsaved records away for good.
void tst_RecordBook::lockWithNoLiveOwnerIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QString>("console");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QTest::newRow("empty") << QByteArray() << QStringLiteral("it is empty");
    QTest::newRow("garbage") << QByteArray("\xff\xfe\0\x01junk\n", 9)
                             << QStringLiteral("owner cannot be read");
    QTest::newRow("another host name")
        << QByteArray("4242\ngemgauge\nold-name-of-this-pc\n") << QStringLiteral("old-name");
    // Qt's own rule: same host, process gone. No line of ours.
    QTest::newRow("a process gone on this host")
        << QByteArray("999999999\ngemgauge\n" + host + "\n") << QString();
}

void tst_RecordBook::lockWithNoLiveOwnerIsTakenOver()
{
    QFETCH(QByteArray, lock);
    QFETCH(QString, console);
    {
        Session crashed(m_path);
        crashed.records.appendRecord(stone(QStringLiteral("Ruby"), 1));
        crashed.records.appendRecord(stone(QStringLiteral("Opal"), 2));
    }
    QFile planted(m_path + QStringLiteral(".lock"));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write(lock);
    planted.close();

    AlertRecorder alerts;
    if (!console.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("record book lock .* "
                                                                          "taken over: .*") +
                                                           QRegularExpression::escape(console)));
    QElapsedTimer clock;
    clock.start();
    Session next(m_path);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(next.book.status(), RecordBook::Status::Open);
    QCOMPARE(next.book.restoredCount(), 2);
    QCOMPARE(alerts.count(), 0);
}

// Whatever the lock says, a process that holds its native lock is alive: its book is left alone.
void tst_RecordBook::lockHeldByALiveOwnerIsKept()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QString lockPath = m_path + QStringLiteral(".lock");
    const QByteArray contents("4242\ngemgauge\nthe-other-machine\n");
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    AlertRecorder alerts;
    {
        Session second(m_path);
        QCOMPARE(second.book.status(), RecordBook::Status::InUse);
    }
    QCOMPARE(alerts.count(), 1);
    QFile kept(lockPath);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), contents);
    ::close(fd);
}

// One damaged page of the index or of the heading's table once cost the whole book; every
// record is still readable from the table itself.
void tst_RecordBook::damagedBookGivesBackEveryReadableRecord_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("damaged"); // the table or index whose root page is overwritten
    QTest::addColumn<QString>("heading"); // what comes back of it
    QTest::newRow("index page, 50") << 50 << "records_by_order"
                                    << "Lot 9";
    QTest::newRow("heading table page, 500") << 500 << "report"
                                             << "";
}

void tst_RecordBook::damagedBookGivesBackEveryReadableRecord()
{
    QFETCH(int, count);
    QFETCH(QString, damaged);
    QFETCH(QString, heading);
    {
        Session crashed(m_path);
        crashed.records.setHeading(QStringLiteral("Lot 9"));
        for (int n = 1; n <= count; ++n)
            crashed.records.appendRecord(stone(QStringLiteral("Stone %1").arg(n), n));
    }
    const auto [page, pageSize] = rootPage(m_path, damaged);
    QVERIFY(page > 1);
    QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")) ||
            QFileInfo(m_path + QStringLiteral("-wal")).size() == 0);
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((page - 1) * pageSize));
        file.write(QByteArray(int(pageSize), '\xA5'));
    }

    AlertRecorder alerts;
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral("salvaged %1 records").arg(count)));
    Session next(m_path);
    QCOMPARE(next.book.status(), RecordBook::Status::Open);
    QVERIFY(QFile::exists(next.book.setAsidePath()));
    QCOMPARE(next.book.restoredCount(), count);
    QCOMPARE(next.records.rowCount(), count);
    QCOMPARE(*next.records.recordAt(0)->stoneName(), QStringLiteral("Stone 1"));
    QCOMPARE(*next.records.recordAt(count - 1)->stoneName(), QStringLiteral("Stone %1").arg(count));
    QCOMPARE(next.records.heading(), heading);
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.contains(
                 QStringLiteral("All %1 unsaved records could be read").arg(count)),
             qPrintable(alerts.last().message));
    QVERIFY(alerts.last().message.contains(QDir::toNativeSeparators(next.book.setAsidePath())));
    next.book.close();

    // The salvaged records are in the new book, as unsaved ones.
    Session after(m_path);
    QCOMPARE(after.book.restoredCount(), count);
    QCOMPARE(alerts.count(), 1);
}

// A records page whose cell count says more than it holds reads its free space as rows: those
// are no records, and the user is not offered them (once forty records came back as forty-nine).
// A damaged list of the page's free space reads well and failed the first write: it is found on
// opening. Either way the book goes on working.
void tst_RecordBook::damagedPageInventsNoRecords_data()
{
    QTest::addColumn<int>("offset"); // in the page's header
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("everyRecord"); // all come back
    QTest::addColumn<bool>("fileHeader");  // the offset is in the file's header, not the page's
    QTest::newRow("cell count too high") << 4 << QByteArray(1, char(20 + 56)) << false << false;
    QTest::newRow("free space list into the gap")
        << 1 << QByteArray("\x03\x00", 2) << true << false;
    // SQLite opens a book of an unknown write format read-only.
    QTest::newRow("write format") << 18 << QByteArray(1, '\x20') << true << true;
}

void tst_RecordBook::damagedPageInventsNoRecords()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, everyRecord);
    QFETCH(bool, fileHeader);
    constexpr int count = 20; // one page of the records table
    {
        Session crashed(m_path);
        for (int n = 1; n <= count; ++n)
            crashed.records.appendRecord(stone(QStringLiteral("Stone %1").arg(n), n));
    }
    const auto [page, pageSize] = rootPage(m_path, QStringLiteral("records"));
    QVERIFY(page > 1);
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A table leaf page's header: its cell count, big-endian, at bytes 3 and 4.
        QVERIFY(file.seek((page - 1) * pageSize));
        const QByteArray header = file.read(5);
        QCOMPARE(header.at(0), '\x0d');
        QCOMPARE((uchar(header.at(3)) << 8) | uchar(header.at(4)), count);
        QVERIFY(file.seek(fileHeader ? offset : (page - 1) * pageSize + offset));
        file.write(bytes);
    }

    AlertRecorder alerts;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("salvaged \\d+ records")));
    Session next(m_path);
    QCOMPARE(next.book.status(), RecordBook::Status::Open);
    QVERIFY(next.records.rowCount() <= count);
    for (int row = 0; row < next.records.rowCount(); ++row)
        QVERIFY(next.records.recordAt(row)->stoneName().value_or(QString()).startsWith("Stone "));
    QCOMPARE(alerts.count(), 1);
    if (everyRecord)
        QCOMPARE(next.records.rowCount(), count);
    if (next.records.rowCount() < count)
        QVERIFY2(alerts.last().message.contains(QStringLiteral("could not be read")),
                 qPrintable(alerts.last().message));
    next.records.appendRecord(stone(QStringLiteral("Opal"), count + 1));
    QVERIFY(next.book.isOpen());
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
    RefinedRecordFields figures;
    figures.weight = QStringLiteral("0.90");
    figures.girdle = QStringLiteral("Thick");
    refined->setRefined(figures);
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

// A book emptied by a truncation, or a crash whose journal was then removed, gives back fewer
// unsaved records than it last committed: the user hears how many may be missing.
void tst_RecordBook::bookCutShortAfterACrashIsNoticed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("noticed");
    QTest::newRow("book truncated to 0 bytes") << "truncate" << true;
    QTest::newRow("journal removed after a crash") << "journal" << true;
    QTest::newRow("crash alone") << "none" << false;
    QTest::newRow("saved, then truncated") << "saved+truncate" << false;
}

void tst_RecordBook::bookCutShortAfterACrashIsNoticed()
{
    QFETCH(QString, fault);
    QFETCH(bool, noticed);
    constexpr int count = 40;
    const QString copy = m_dir->filePath(QStringLiteral("main-file-only"));
    {
        Session crashed(m_path);
        for (int n = 1; n <= count; ++n)
            crashed.records.appendRecord(stone(QStringLiteral("Stone %1").arg(n), n));
        if (fault.startsWith("saved"))
            crashed.records.markSaved();
        // What a crash leaves of the book proper: its last changes are in the journal only.
        QVERIFY(QFile::exists(m_path + QStringLiteral("-wal")));
        QVERIFY(QFile::copy(m_path, copy));
    }
    if (fault == "journal") {
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::copy(copy, m_path));
        QFile::remove(m_path + QStringLiteral("-wal"));
        QFile::remove(m_path + QStringLiteral("-shm"));
    } else if (fault.endsWith("truncate")) {
        QVERIFY(QFile::resize(m_path, 0));
    }

    AlertRecorder alerts;
    if (noticed)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("held %1 unsaved").arg(count)));
    Session next(m_path);
    QCOMPARE(next.book.status(), RecordBook::Status::Open);
    const int found = next.book.restoredCount();
    QCOMPARE(next.book.missingCount(), noticed ? count - found : 0);
    if (!noticed) {
        QCOMPARE(alerts.count(), 0);
        return;
    }
    QVERIFY(found < count);
    QCOMPARE(alerts.count(), 1);
    QVERIFY2(alerts.last().message.contains(
                 QStringLiteral("%1 records may have been lost").arg(count - found)),
             qPrintable(alerts.last().message));
    next.book.close();

    // Told once: the book now knows what it holds.
    Session after(m_path);
    QCOMPARE(after.book.restoredCount(), found);
    QCOMPARE(alerts.count(), 1);
}

QTEST_GUILESS_MAIN(tst_RecordBook)
#include "tst_RecordBook.moc"
