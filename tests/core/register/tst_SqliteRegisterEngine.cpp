// The register on SQLite: what is about its file rather than the register's contract (see
// tst_StoneRegisterContract): history guarded in the file itself, owner-only files, the file's
// layout and a book's file grown into a register, and locations the factory must not take for a
// file.
#include "AlertRecorder.h"
#include "RegisterEngines.h"
#include "ScopedUmask.h"
#include "StoneFixtures.h"
#include "core/register/RegisterFactory.h"
#include "core/register/RegisterSchema.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class tst_SqliteRegisterEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void historyIsAppendOnly();
    void registerAndAttachmentsAreOwnerOnly();
    void versionTwoBookBecomesARegister();
    void bookOpenedFirstThenRegister();
    void newerFileIsRefused();
    void everyEarlierStepIsBroughtUp_data();
    void everyEarlierStepIsBroughtUp();
    void aNewRegisterIsAtTheLastStep();
    void aFullDiskIsTyped();
    void aFileThatCannotBeWrittenIsRead();
    void serverLocationsAreNeverFiles_data();
    void serverLocationsAreNeverFiles();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("records.sqlite")); }
    static std::unique_ptr<StoneRegister> openRegister(const QString& file)
    {
        return RegisterFactory::open(file).stones;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    AlertRecorder m_alerts;
};

void tst_SqliteRegisterEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SqliteRegisterEngine::historyIsAppendOnly()
{
    {
        const auto stones = openRegister(path());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        Stone s;
        QVERIFY(stones->add(s, QStringLiteral("ana")));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(path());
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(!query.exec(QStringLiteral("UPDATE stone_history SET who = 'mallory'")));
    QVERIFY(!query.exec(QStringLiteral("DELETE FROM stone_history")));
    QVERIFY(query.exec(QStringLiteral("SELECT who FROM stone_history")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ana"));
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void tst_SqliteRegisterEngine::registerAndAttachmentsAreOwnerOnly()
{
    const ScopedUmask open(0);
    const QString file = m_dir->filePath(QStringLiteral("new folder/records.sqlite"));
    const auto stones = openRegister(file);
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    const QString photo =
        RegisterEngines::fileToAttach(*m_dir, QStringLiteral("client lot.png"), "a client's stone");
    const auto attached = stones->attach(s.number, photo, QStringLiteral("ana"));
    QVERIFY2(attached, qPrintable(stones->lastError()));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString copy = stones->attachmentPath(*attached);
    // Beside the file, in a folder named after it.
    QCOMPARE(QFileInfo(copy).absolutePath(), file + QStringLiteral("-attachments"));
    for (const QString& made : {QFileInfo(file).absolutePath(), file, file + QStringLiteral("-wal"),
                                QFileInfo(copy).absolutePath(), copy}) {
        QVERIFY2(QFileInfo::exists(made), qPrintable(made));
        QCOMPARE(QFile::permissions(made) & others, QFileDevice::Permissions());
    }
}

void tst_SqliteRegisterEngine::versionTwoBookBecomesARegister()
{
    // Written by the record book of the second layout: two unsaved records and a heading.
    QVERIFY(QFile::copy(QStringLiteral(REGISTER_TEST_DATA "/records-v2.sqlite"), path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    {
        const auto stones = openRegister(path());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        Stone s = everyFieldStone();
        QVERIFY(stones->add(s, QStringLiteral("ana")));
    }
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), RecordBook::schemaVersion);
        QCOMPARE(RecordBook::schemaVersion, 3);
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    RecordListModel records;
    RecordBook book;
    QVERIFY(book.open(path(), records));
    QCOMPARE(book.restoredCount(), 2);
    QCOMPARE(records.heading(), QStringLiteral("Parcel 7 – Ceylon"));
    const RecordPtr first = records.recordAt(0);
    QCOMPARE(first->stoneName(), std::optional<QString>(QStringLiteral("Sapphire")));
    QCOMPARE(first->minDia(), std::optional<QString>(QStringLiteral("6,5")));
    QCOMPARE(first->refined().girdle, std::optional<QString>(QStringLiteral("medium")));
    const RecordPtr second = records.recordAt(1);
    QCOMPARE(second->depth(), std::optional<QString>(QString(""))); // present, empty
    QVERIFY(!second->length());                                     // absent
    // The report goes on being kept, with the register number of each row.
    auto numbered = RecordPtr::create();
    numbered->setStoneName(QStringLiteral("Spinel"));
    numbered->setRegisterNumber(QStringLiteral("2026-000042"));
    records.appendRecord(numbered);
    book.close();
    {
        RecordListModel restored;
        RecordBook again;
        QVERIFY(again.open(path(), restored));
        QCOMPARE(restored.rowCount(), 3);
        QCOMPARE(restored.recordAt(2)->registerNumber(),
                 std::optional<QString>(QStringLiteral("2026-000042")));
        QVERIFY(!restored.recordAt(0)->registerNumber());
        again.close();
    }

    const auto stones = openRegister(path());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QCOMPARE(stones->count({}), 1);
    QVERIFY(m_alerts.alerts().isEmpty());
}

void tst_SqliteRegisterEngine::bookOpenedFirstThenRegister()
{
    QVERIFY(QFile::copy(QStringLiteral(REGISTER_TEST_DATA "/records-v2.sqlite"), path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    RecordListModel records;
    RecordBook book;
    QVERIFY(book.open(path(), records));
    QCOMPARE(book.restoredCount(), 2);
    // Both at once, as in the application.
    const auto stones = openRegister(path());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    records.appendRecord(RecordPtr::create());
    QVERIFY(book.isOpen());
    QCOMPARE(stones->count({}), 1);
}

void tst_SqliteRegisterEngine::newerFileIsRefused()
{
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=4")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    const RegisterFactory::Opened opened = RegisterFactory::open(path());
    QCOMPARE(opened.problem, RegisterFactory::Problem::CannotOpen);
    QVERIFY(opened.message.contains(QStringLiteral("newer")));
    QVERIFY(!opened.stones->isOpen());
    QCOMPARE(opened.stones->lastError(), opened.message);
}

namespace {

// The layout step the file records, read past the register.
int layoutStep(const QString& file)
{
    int step = -1;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("step"));
        db.setDatabaseName(file);
        QSqlQuery query(db);
        if (db.open() &&
            query.exec(QStringLiteral("SELECT value FROM register_settings WHERE name='layout'")) &&
            query.next())
            step = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("step"));
    return step;
}

} // namespace

void tst_SqliteRegisterEngine::everyEarlierStepIsBroughtUp_data()
{
    // One file per earlier step, made by the program of that step and kept (see fixtures/): a
    // new step needs the file of the step before it here.
    QTest::addColumn<QString>("fixture");
    for (int step = 1; step < RegisterSchema::latest(); ++step)
        QTest::addRow("step %d", step)
            << QStringLiteral(REGISTER_FIXTURES "/register-step%1.sqlite").arg(step);
}

void tst_SqliteRegisterEngine::everyEarlierStepIsBroughtUp()
{
    QFETCH(QString, fixture);
    QVERIFY2(QFile::exists(fixture), qPrintable(fixture));
    QVERIFY(QFile::copy(fixture, path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    {
        const auto stones = openRegister(path());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        QVERIFY(stones->writable());
        // As written then: every stone, its attachment row and its history.
        QCOMPARE(stones->count({}), 2);
        const auto sapphire = stones->get(QStringLiteral("2026-000001"));
        QVERIFY(sapphire);
        QCOMPARE(sapphire->version, 1);
        QCOMPARE(sapphire->variety, QStringLiteral("Sapphire"));
        QCOMPARE(sapphire->scaleWeightMct, std::optional<qint64>(1234));
        QCOMPARE(sapphire->attachments.size(), 1);
        QCOMPARE(stones->history(sapphire->number).size(), 2);
        QCOMPARE(stones->search({QStringLiteral("sapphire"), {}, {}, {}}, 0, 10).size(), 1);

        // And it goes on: an edit from the stone as read, a stale one beside it, a new stone.
        Stone edited = *sapphire;
        edited.colour = QStringLiteral("violet blue");
        QVERIFY2(stones->update(StoneEdit::between(*sapphire, edited), QStringLiteral("ana")),
                 qPrintable(stones->lastError()));
        edited = *sapphire;
        edited.comments = QStringLiteral("re-cut");
        QVERIFY(stones->update(StoneEdit::between(*sapphire, edited), QStringLiteral("ben")));
        const Stone now = *stones->get(sapphire->number);
        QCOMPARE(now.version, 3);
        QCOMPARE(now.colour, QStringLiteral("violet blue"));
        QCOMPARE(now.comments, QStringLiteral("re-cut"));
        Stone added;
        QVERIFY(stones->add(added, QStringLiteral("ana")));
        QCOMPARE(added.number, QStringLiteral("2026-000003"));
    }
    QCOMPARE(layoutStep(path()), RegisterSchema::latest());
}

void tst_SqliteRegisterEngine::aNewRegisterIsAtTheLastStep()
{
    {
        const auto stones = openRegister(path());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        QVERIFY(stones->writable());
    }
    QCOMPARE(layoutStep(path()), RegisterSchema::latest());
    // Opened again, nothing is taken twice.
    const auto stones = openRegister(path());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QVERIFY(stones->writable());
}

void tst_SqliteRegisterEngine::aFullDiskIsTyped()
{
    const auto stones = openRegister(path());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone first;
    QVERIFY(stones->add(first, QStringLiteral("ana")));
    // The register's own connection may not grow the file by a page more: to SQLite, a full
    // disk.
    QString connection;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(QStringLiteral("gemgauge-register-")))
            connection = name;
    }
    QVERIFY(!connection.isEmpty());
    {
        QSqlQuery query(QSqlDatabase::database(connection));
        QVERIFY(query.exec(QStringLiteral("PRAGMA page_count")) && query.next());
        const int pages = query.value(0).toInt();
        QVERIFY(query.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
    }
    Stone large;
    large.comments = QString(200000, QLatin1Char('x'));
    QVERIFY(!stones->add(large, QStringLiteral("ana")));
    QCOMPARE(stones->lastProblem(), RegisterProblem::DiskFull);
    QVERIFY(stones->lastError().contains(QStringLiteral("full")));
    QCOMPARE(stones->count({}), 1);
}

void tst_SqliteRegisterEngine::aFileThatCannotBeWrittenIsRead()
{
    if (::geteuid() == 0)
        QSKIP("the superuser writes any file");
    {
        const auto stones = openRegister(path());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        Stone s;
        QVERIFY(stones->add(s, QStringLiteral("ana")));
    }
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner));
    const auto stones = openRegister(path());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QCOMPARE(stones->writable().problem, RegisterProblem::ReadOnly);
    QCOMPARE(stones->count({}), 1);
    Stone another;
    QVERIFY(!stones->add(another, QStringLiteral("ana")));
    QCOMPARE(stones->lastProblem(), RegisterProblem::ReadOnly);
}

void tst_SqliteRegisterEngine::serverLocationsAreNeverFiles_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    const QString postgresql =
        QStringLiteral("This version cannot open a register on a PostgreSQL server");
    QTest::newRow("postgresql URI") << "postgresql://lab.example/gems" << postgresql;
    QTest::newRow("postgresql keywords") << "postgresql:dbname=gems" << postgresql;
    QTest::newRow("postgres, capitals") << "POSTGRES://lab/gems" << postgresql;
    QTest::newRow("another server") << "mysql://lab/gems"
                                    << "This version cannot open a register at mysql://lab/gems";
}

void tst_SqliteRegisterEngine::serverLocationsAreNeverFiles()
{
    QFETCH(QString, location);
    QFETCH(QString, message);
    // Started in the test's folder, a location taken for a file would leave one there.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const RegisterFactory::Opened opened = RegisterFactory::open(location);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(opened.problem, RegisterFactory::Problem::UnsupportedEngine);
    QCOMPARE(opened.message, message);
    QVERIFY(!opened.stones->isOpen());
    Stone stone;
    QVERIFY(!opened.stones->add(stone, QStringLiteral("ana")));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(tst_SqliteRegisterEngine)
#include "tst_SqliteRegisterEngine.moc"
