// The record book when the disk says no: a damaged file, a folder that cannot be written, a full
// disk. Each time the report goes on in memory with every record, and the user is told once.
#include "AlertRecorder.h"
#include "FileSizeCap.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

RecordPtr stone(const QString& name)
{
    auto record = RecordPtr::create();
    record->setStoneName(name);
    record->setShape(QStringLiteral("Round"));
    record->setDiameter(QStringLiteral("6.5"));
    record->setDepth(QStringLiteral("3.9"));
    record->setWeight(QStringLiteral("1.02"));
    return record;
}

struct Session
{
    explicit Session(const QString& path) { book.open(path, records); }
    RecordListModel records;
    RecordBook book;
};

QStringList names(const RecordListModel& records)
{
    QStringList out;
    for (const RecordPtr& record : records.recordList())
        out << record->stoneName().value_or(QString());
    return out;
}

} // namespace

class tst_RecordBookDrills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void damagedBookIsMovedAside_data();
    void damagedBookIsMovedAside();
    void unwritableFolderKeepsTheReportInMemory_data();
    void unwritableFolderKeepsTheReportInMemory();
    void fullDiskAtOpen();
    void fullDiskMidSession();
    void saveAfterAFailureLeavesNothingToRestore_data();
    void saveAfterAFailureLeavesNothingToRestore();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void tst_RecordBookDrills::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("records.sqlite"));
}

void tst_RecordBookDrills::damagedBookIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("damage"); // written over the file from this offset on
    QTest::addColumn<int>("offset");
    QTest::newRow("not a database") << QByteArray("StoneID,StoneName\n1,Ruby\n").repeated(200) << 0;
    QTest::newRow("header overwritten") << QByteArray(100, '\xff') << 0;
    QTest::newRow("pages overwritten") << QByteArray(8192, '\x5a') << 4096;
}

void tst_RecordBookDrills::damagedBookIsMovedAside()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, offset);
    {
        Session first(m_path);
        for (int i = 0; i < 300; ++i)
            first.records.appendRecord(stone(QStringLiteral("Stone %1").arg(i)));
        first.book.close(); // folds the journal into the file
    }
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(offset));
        file.write(damage);
    }
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll();
    file.close();

    AlertRecorder alerts;
    Session second(m_path);
    QCOMPARE(second.book.status(), RecordBook::Status::Open);
    QCOMPARE(alerts.count(), 1);
    QVERIFY(alerts.last().message.contains(QStringLiteral("moved aside")));
    const QString aside = second.book.setAsidePath();
    QVERIFY(QFileInfo(aside).fileName().startsWith(QStringLiteral("records.sqlite.corrupt-")));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    QCOMPARE(second.records.rowCount(), 0);

    // The new book works.
    second.records.appendRecord(stone(QStringLiteral("Ruby")));
    second.book.close();
    Session third(m_path);
    QCOMPARE(names(third.records), QStringList{"Ruby"});
    QCOMPARE(alerts.count(), 1);
}

void tst_RecordBookDrills::unwritableFolderKeepsTheReportInMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("folder is a file") << "file";
}

void tst_RecordBookDrills::unwritableFolderKeepsTheReportInMemory()
{
    QFETCH(QString, kind);
    const QString folder = m_dir->filePath(QStringLiteral("GemGauge"));
    if (kind == "file") {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        if (geteuid() == 0)
            QSKIP("permissions do not restrict this user (running as root)");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("records.sqlite"));

    AlertRecorder alerts;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record book: .*"));
    {
        Session session(path);
        QCOMPARE(session.book.status(), RecordBook::Status::Failed);
        QCOMPARE(alerts.count(), 1);
        QVERIFY(alerts.last().message.contains(QStringLiteral("in memory only")));
        for (const char* name : {"Ruby", "Opal", "Jade"})
            session.records.appendRecord(stone(QString::fromLatin1(name)));
        session.records.removeRecordAt(1);
        QCOMPARE(names(session.records), (QStringList{"Ruby", "Jade"}));
        QCOMPARE(alerts.count(), 1);
    }
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_RecordBookDrills::fullDiskAtOpen()
{
    AlertRecorder alerts;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record book: .*"));
    std::unique_ptr<Session> session;
    {
        FileSizeCap cap(0);
        QVERIFY(cap.active());
        session = std::make_unique<Session>(m_path);
    }
    QCOMPARE(session->book.status(), RecordBook::Status::Failed);
    QCOMPARE(alerts.count(), 1);
    // Named as what it is, not as a folder that cannot be written.
    QVERIFY2(alerts.last().message.contains(QStringLiteral("disk")),
             qPrintable(alerts.last().message));
    QVERIFY(!alerts.last().message.contains(QStringLiteral("folder")));
    // An empty file left by the failed creation is not a damaged book.
    QVERIFY(session->book.setAsidePath().isEmpty());
    session->records.appendRecord(stone(QStringLiteral("Ruby")));
    QCOMPARE(session->records.rowCount(), 1);
}

void tst_RecordBookDrills::fullDiskMidSession()
{
    AlertRecorder alerts;
    QStringList committed;
    {
        Session session(m_path);
        QVERIFY(session.book.isOpen());
        for (int i = 0; i < 5; ++i)
            session.records.appendRecord(stone(QStringLiteral("Before %1").arg(i)));
        committed = names(session.records);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record book: .*"));
        {
            // The journal cannot grow much further: some record soon does not fit.
            FileSizeCap cap(QFileInfo(m_path + QStringLiteral("-wal")).size() + 4096);
            QVERIFY(cap.active());
            for (int i = 0; i < 200; ++i)
                session.records.appendRecord(stone(QStringLiteral("During %1").arg(i)));
        }
        QCOMPARE(session.book.status(), RecordBook::Status::Failed);
        QCOMPARE(alerts.count(), 1);
        QVERIFY(alerts.last().message.contains(QStringLiteral("could not be written")));
        // Every record is still in the report, the last one included.
        QCOMPARE(session.records.rowCount(), 205);
        QCOMPARE(*session.records.recordAt(204)->stoneName(), QStringLiteral("During 199"));
    }
    // What was committed before the disk filled up is intact and comes back.
    Session next(m_path);
    QCOMPARE(next.book.status(), RecordBook::Status::Open);
    QVERIFY(next.book.setAsidePath().isEmpty());
    const QStringList restored = names(next.records);
    QVERIFY(restored.size() >= committed.size());
    QCOMPARE(restored.mid(0, committed.size()), committed);
    QCOMPARE(alerts.count(), 1);
}

// After the disk filled up the report lives in memory; a Save of it (or the end of the session)
// covers what the book still holds, which the next start once offered back as unsaved.
void tst_RecordBookDrills::saveAfterAFailureLeavesNothingToRestore_data()
{
    QTest::addColumn<bool>("saved"); // saved, or the session ended
    QTest::newRow("saved") << true;
    QTest::newRow("session ended") << false;
}

void tst_RecordBookDrills::saveAfterAFailureLeavesNothingToRestore()
{
    QFETCH(bool, saved);
    AlertRecorder alerts;
    {
        Session session(m_path);
        for (int i = 0; i < 15; ++i)
            session.records.appendRecord(stone(QStringLiteral("Before %1").arg(i)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record book: .*"));
        {
            FileSizeCap cap(QFileInfo(m_path + QStringLiteral("-wal")).size() + 4096);
            QVERIFY(cap.active());
            for (int i = 0; i < 200; ++i)
                session.records.appendRecord(stone(QStringLiteral("During %1").arg(i)));
        }
        QCOMPARE(session.book.status(), RecordBook::Status::Failed);
        if (saved)
            session.records.markSaved();
        else
            session.book.endSession();
    }
    Session next(m_path);
    QCOMPARE(next.book.status(), RecordBook::Status::Open);
    QCOMPARE(next.book.restoredCount(), 0);
    QCOMPARE(next.records.rowCount(), 0);
    QCOMPARE(alerts.count(), 1);
}

QTEST_GUILESS_MAIN(tst_RecordBookDrills)
#include "tst_RecordBookDrills.moc"
