// The register on SQLite: what is about its file rather than the register's contract (see
// tst_StoneRegisterContract): history guarded in the file itself, owner-only files, the file's
// layout, the register apart from the record book and carried out of a book that held it, and
// locations the factory must not take for a file.
#include "AlertRecorder.h"
#include "RegisterDamage.h"
#include "RegisterEngines.h"
#include "ScopedUmask.h"
#include "StoneFixtures.h"
#include "core/register/RegisterFactory.h"
#include "core/register/RegisterSchema.h"
#include "core/register/SqliteRegisterCarryOver.h"
#include "core/register/StoneFields.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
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
    void theBookHoldsNoRegister();
    void bookOpenedFirstThenRegister();
    void aLostJournalIsReportedAndItsNumbersNeverReissued();
    void damageIsAnErrorNeverAShorterList();
    void newerFileIsReadNotWritten();
    void everyEarlierStepIsBroughtUp_data();
    void everyEarlierStepIsBroughtUp();
    void theNumbersCurrencyAndSpeciesStep();
    void theSmallerLayoutStep();
    void aNewRegisterIsAtTheLastStep();
    void aFullDiskIsTyped();
    void aFileThatCannotBeWrittenIsRead();
    void aRegisterInTheBookIsCarriedOver();
    void nothingIsCarriedWithoutARegister_data();
    void nothingIsCarriedWithoutARegister();
    void serverLocationsAreNeverFiles_data();
    void serverLocationsAreNeverFiles();

private:
    // The record book's file, and the register's beside it.
    QString path() const { return m_dir->filePath(QStringLiteral("records.sqlite")); }
    QString registerPath() const { return m_dir->filePath(QStringLiteral("register.sqlite")); }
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

void tst_SqliteRegisterEngine::theBookHoldsNoRegister()
{
    // Written by the record book of the second layout: two unsaved records and a heading.
    QVERIFY(QFile::copy(QStringLiteral(REGISTER_TEST_DATA "/records-v2.sqlite"), path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    {
        const auto stones = openRegister(registerPath());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        Stone s = everyFieldStone();
        QVERIFY(stones->add(s, QStringLiteral("ana")));
    }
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
    // Each file holds its own tables only: the book's upgrade knows nothing of the register.
    for (const auto& [file, own, other] : {std::tuple{path(), "records", "stones"},
                                           std::tuple{registerPath(), "stones", "records"}}) {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE "
                                          "type = 'table' AND name IN ('records', 'stones')")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString::fromLatin1(own));
        QVERIFY(!query.value(0).toString().contains(QLatin1String(other)));
        query = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

    const auto stones = openRegister(registerPath());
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
    const auto stones = openRegister(registerPath());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    records.appendRecord(RecordPtr::create());
    QVERIFY(book.isOpen());
    QCOMPARE(stones->count({}), 1);
}

void tst_SqliteRegisterEngine::newerFileIsReadNotWritten()
{
    QVERIFY(openRegister(registerPath())->isOpen());
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(registerPath());
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(
            QStringLiteral("UPDATE register_settings SET value = '99' WHERE name = 'layout'")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    // Read, never written (the contract suite has the rest).
    const RegisterFactory::Opened opened = RegisterFactory::open(registerPath());
    QVERIFY(opened.isOpen());
    QCOMPARE(opened.stones->writable().problem, RegisterProblem::NewerLayout);
    QVERIFY(opened.stones->writable().message.contains(QStringLiteral("newer")));
    Stone s;
    QVERIFY(!opened.stones->add(s, QStringLiteral("ana")));
    QCOMPARE(opened.stones->lastProblem(), RegisterProblem::NewerLayout);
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

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Every stone with its history, as text: what a carried register must hold unchanged.
QStringList contents(StoneRegister& stones)
{
    QStringList lines;
    stones.forEach({}, [&](const Stone& stone) {
        lines << StoneFields::text(stone, StoneField::Number);
        for (StoneField field : StoneFields::all())
            lines << StoneFields::key(field) + QLatin1Char('=') + StoneFields::text(stone, field);
        for (const StoneChange& change : stones.history(stone.number))
            lines << QStringList{change.when.toString(Qt::ISODateWithMs), change.who, change.field,
                                 change.oldValue, change.newValue}
                         .join(QLatin1Char('|'));
        return true;
    });
    return lines;
}

} // namespace

void tst_SqliteRegisterEngine::aLostJournalIsReportedAndItsNumbersNeverReissued()
{
    const QString copy = m_dir->filePath(QStringLiteral("copy.sqlite"));
    {
        auto stones = openRegister(registerPath());
        QVERIFY(stones->setNumberPrefix(QStringLiteral("2026")));
        for (int i = 0; i < 465; ++i) {
            Stone stone;
            QVERIFY(stones->add(stone, QStringLiteral("ana")));
        }
    } // closed: everything is in the main file now
    {
        auto stones = openRegister(registerPath());
        // A second connection keeps the journal from being folded in when the first closes.
        auto holder = openRegister(registerPath());
        QVERIFY(holder->isOpen());
        QList<Stone> more(42);
        QVERIFY(stones->addAll(more, QStringLiteral("ana")));
        QCOMPARE(more.last().number, QStringLiteral("2026-000507"));
        // What is left when the "-wal" is deleted: the main file and what lies beside it.
        QVERIFY(QFile::copy(registerPath(), copy));
        QVERIFY(QFile::copy(registerPath() + QStringLiteral("-issued"),
                            copy + QStringLiteral("-issued")));
    }
    auto stones = openRegister(copy);
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QCOMPARE(stones->count({}), 465);
    QCOMPARE(stones->notes(),
             QStringList{"stones 2026-000466 to 000507 were issued but are not in the register"});
    Stone next;
    QVERIFY(stones->add(next, QStringLiteral("ana")));
    QCOMPARE(next.number, QStringLiteral("2026-000508"));
    // Said once: the numbers are set aside for good.
    QCOMPARE(openRegister(copy)->notes(), QStringList());
}

// A damaged page among the stones that opening does not read: every read that meets it fails.
// (Damage that opening finds, such as the search index's, is salvaged: tst_RegisterSalvage.)
void tst_SqliteRegisterEngine::damageIsAnErrorNeverAShorterList()
{
    // The stones' pages are told by their comments, which only the stones' own table holds.
    const QByteArray comments(200, 'c');
    {
        auto stones = openRegister(registerPath());
        QList<Stone> many(3000);
        for (Stone& stone : many) {
            stone.species = QStringLiteral("Ruby");
            stone.comments = QString::fromLatin1(comments);
        }
        QVERIFY(stones->addAll(many, QStringLiteral("ana")));
    }
    QVERIFY(RegisterDamage::damagePage(registerPath(), comments, QString()));
    auto stones = openRegister(registerPath());
    QVERIFY(stones->isOpen());
    // Each read either comes back whole or fails with the reason: never fewer stones, no error.
    const QList<StoneRow> listed = stones->search({}, 0, 5000);
    QVERIFY(listed.size() == 3000 || (listed.isEmpty() && !stones->lastError().isEmpty()));
    StoneQuery ruby;
    ruby.text = QStringLiteral("ruby");
    const QList<StoneRow> found = stones->search(ruby, 0, 5000);
    QVERIFY2(found.isEmpty() &&
                 stones->lastError().startsWith(QStringLiteral("the register could not be read: ")),
             qPrintable(stones->lastError()));
    const int counted = stones->count(ruby);
    QVERIFY(counted == 3000 || (counted == 0 && !stones->lastError().isEmpty()));
    int exported = 0;
    const bool whole = stones->forEach({}, [&](const Stone&) {
        ++exported;
        return true;
    });
    QVERIFY(!whole && !stones->lastError().isEmpty());
}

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
    QVERIFY(QFile::copy(fixture, registerPath()));
    QFile::setPermissions(registerPath(), QFile::ReadOwner | QFile::WriteOwner);
    {
        const auto stones = openRegister(registerPath());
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
        QVERIFY(sapphire->colourFamilies.isEmpty());
        const QList<StoneChange> earlier = stones->history(sapphire->number);
        QCOMPARE(earlier.size(), 2);
        QCOMPARE(stones->search({QStringLiteral("sapphire"), {}, {}, {}}, 0, 10).size(), 1);
        // Rows from before change sets are given one each (they were written apart), which no
        // undo takes back.
        QVERIFY(earlier.at(0).changeSet > 0);
        QVERIFY(earlier.at(1).changeSet > earlier.at(0).changeSet);
        const auto first = stones->changeSet(earlier.at(0).changeSet);
        QVERIFY(first);
        QCOMPARE(first->action, QString(ChangeSet::actionEarlier));
        QCOMPARE(first->who, QStringLiteral("ana"));
        QCOMPARE(first->when, earlier.at(0).when);
        QVERIFY(!stones->lastUndoable(QStringLiteral("ana")));

        // And it goes on: an edit from the stone as read, a stale one beside it, a new stone.
        Stone edited = *sapphire;
        edited.colour = QStringLiteral("violet blue");
        edited.colourFamilies = {ColourFamily::Violet, ColourFamily::Blue};
        QVERIFY2(stones->update(StoneEdit::between(*sapphire, edited), QStringLiteral("ana")),
                 qPrintable(stones->lastError()));
        edited = *sapphire;
        edited.comments = QStringLiteral("re-cut");
        QVERIFY(stones->update(StoneEdit::between(*sapphire, edited), QStringLiteral("ben")));
        const Stone now = *stones->get(sapphire->number);
        QCOMPARE(now.version, 3);
        QCOMPARE(now.colour, QStringLiteral("violet blue"));
        QCOMPARE(now.colourFamilies,
                 (QList<ColourFamily>{ColourFamily::Violet, ColourFamily::Blue}));
        QCOMPARE(stones->search({QStringLiteral("violet"), {}, {}, {}}, 0, 10).size(), 1);
        QCOMPARE(now.comments, QStringLiteral("re-cut"));
        const auto edit = stones->lastUndoable(QStringLiteral("ana"));
        QVERIFY(edit && edit->id > earlier.at(1).changeSet);
        QVERIFY(stones->undo(edit->id, QStringLiteral("ana")));
        QCOMPARE(stones->get(sapphire->number)->colour, sapphire->colour);
        Stone added;
        QVERIFY(stones->add(added, QStringLiteral("ana")));
        QCOMPARE(added.number, QStringLiteral("2026-000003"));
    }
    QCOMPARE(layoutStep(registerPath()), RegisterSchema::latest());
}

void tst_SqliteRegisterEngine::theNumbersCurrencyAndSpeciesStep()
{
    // Stones of layout 3 as a program of that layout could have written them.
    QVERIFY(
        QFile::copy(QStringLiteral(REGISTER_FIXTURES "/register-step3.sqlite"), registerPath()));
    QFile::setPermissions(registerPath(), QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(registerPath());
        QVERIFY(db.open());
        for (const char* values :
             {"'2026-1000000', 'Spinel', 5000, NULL", "'2026-999999', 'spinel', NULL, NULL",
              "'2026-000010', 'Ruby', 150000, 'USD'", "'OLD', 'Tiger''s Eye', NULL, NULL"})
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO stones (number, species, "
                                                      "price_total_minor, currency) VALUES (%1)")
                                           .arg(QLatin1String(values))));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    RegisterFactory::Options options;
    options.currency = QStringLiteral("JPY");
    const RegisterFactory::Opened opened = RegisterFactory::open(registerPath(), options);
    QVERIFY2(opened.isOpen(), qPrintable(opened.message));
    StoneRegister& stones = *opened.stones;
    QVERIFY(stones.writable());
    // Sorted as numbers.
    QStringList numbers;
    for (const StoneRow& row : stones.search({}, 0, 10))
        numbers << row.number;
    QCOMPARE(numbers, (QStringList{"2026-000001", "2026-000002", "2026-000010", "2026-999999",
                                   "2026-1000000", "OLD"}));
    // The default currency for a price without one; a currency given stays, none for no price.
    QCOMPARE(stones.get(QStringLiteral("2026-1000000"))->currency, QStringLiteral("JPY"));
    QCOMPARE(stones.get(QStringLiteral("2026-000010"))->currency, QStringLiteral("USD"));
    QCOMPARE(stones.get(QStringLiteral("2026-000001"))->currency, QStringLiteral("EUR"));
    QCOMPARE(stones.get(QStringLiteral("2026-999999"))->currency, QString());
    // The catalogue's entry where the text is the catalogue's name as written, and only there.
    const auto spinel = stones.get(QStringLiteral("2026-1000000"));
    QCOMPARE(spinel->speciesId, QStringLiteral("32"));
    QCOMPARE(spinel->speciesNature, std::optional<SpeciesNature>(SpeciesNature::Natural));
    QCOMPARE(stones.get(QStringLiteral("2026-999999"))->speciesId, QString());
    QCOMPARE(stones.get(QStringLiteral("2026-000001"))->speciesId, QString()); // "Corundum"
    QCOMPARE(stones.get(QStringLiteral("OLD"))->speciesNature,
             std::optional<SpeciesNature>(SpeciesNature::Natural));
    QVERIFY(!stones.get(QStringLiteral("OLD"))->speciesId.isEmpty());
}

void tst_SqliteRegisterEngine::theSmallerLayoutStep()
{
    QVERIFY(
        QFile::copy(QStringLiteral(REGISTER_FIXTURES "/register-step5.sqlite"), registerPath()));
    QFile::setPermissions(registerPath(), QFile::ReadOwner | QFile::WriteOwner);
    const QDateTime written =
        QDateTime::fromString(QStringLiteral("2026-12-17T13:54:35.633Z"), Qt::ISODateWithMs);
    {
        const auto stones = openRegister(registerPath());
        QVERIFY2(stones->isOpen() && stones->writable(), qPrintable(stones->lastError()));
        // Times kept to the millisecond: the stone's, its history's and its change set's.
        const auto sapphire = stones->get(QStringLiteral("2026-000001"));
        QVERIFY(sapphire);
        QCOMPARE(sapphire->created, written);
        QCOMPARE(sapphire->changed, written.addMSecs(7));
        const QList<StoneChange> earlier = stones->history(sapphire->number);
        QCOMPARE(earlier.at(0).when, written);
        QCOMPARE(stones->changeSet(earlier.at(0).changeSet)->when, written);
        // Dates filter and sort as before.
        StoneQuery day;
        day.filter.createdFrom = day.filter.createdTo = QDate(2026, 12, 17);
        day.sortBy = StoneColumn::Created;
        day.descending = true;
        const QList<StoneRow> rows = stones->search(day, 0, 10);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).number, QStringLiteral("2026-000002"));
        QCOMPARE(rows.at(1).created, written);
        QCOMPARE(stones->searchAfter(day, rows.at(0), 10).size(), 1);
        day.filter.createdFrom = day.filter.createdTo = QDate(2026, 12, 16);
        QCOMPARE(stones->count(day), 0);

        // The text index reads the stones: an edit, an attachment and its removal are found as
        // they are made, the texts they replace no longer.
        const auto find = [&](const char* words) {
            return stones->count({QString::fromLatin1(words), {}, {}, {}});
        };
        QCOMPARE(find("certificate"), 1);
        Stone edited = *sapphire;
        edited.comments = QStringLiteral("polished girdle");
        QVERIFY2(stones->update(StoneEdit::between(*sapphire, edited), QStringLiteral("ana")),
                 qPrintable(stones->lastError()));
        QCOMPARE(find("polished"), 1);
        QCOMPARE(find("step one"), 0);
        const QString file = m_dir->filePath(QStringLiteral("appraisal.txt"));
        QFile note(file);
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("appraised") > 0);
        note.close();
        const auto attached = stones->attach(sapphire->number, file, QStringLiteral("ana"));
        QVERIFY2(attached, qPrintable(stones->lastError()));
        QCOMPARE(find("appraisal"), 1);
        QCOMPARE(find("certificate polished"), 1);
        QVERIFY(stones->detach(sapphire->number, attached->storedName, QStringLiteral("ana")));
        QCOMPARE(find("appraisal"), 0);
        QCOMPARE(find("certificate"), 1);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(registerPath());
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        // The index agrees with the stones it reads, word for word.
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO stones_text (stones_text) VALUES "
                                           "('integrity-check')")),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("SELECT typeof(created), typeof(changed), (SELECT "
                                          "typeof(at) FROM stone_history LIMIT 1), (SELECT "
                                          "typeof(at) FROM change_sets LIMIT 1) FROM stones "
                                          "LIMIT 1")) &&
                query.next());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(query.value(i).toString(), QStringLiteral("integer"));
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                          "'stones_text_content'")) &&
                query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        // History and change sets are still only ever added to.
        QVERIFY(!query.exec(QStringLiteral("UPDATE stone_history SET at = 0")));
        QVERIFY(!query.exec(QStringLiteral("UPDATE change_sets SET at = 0")));
        QVERIFY(!query.exec(QStringLiteral("DELETE FROM change_sets")));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void tst_SqliteRegisterEngine::aNewRegisterIsAtTheLastStep()
{
    {
        const auto stones = openRegister(registerPath());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        QVERIFY(stones->writable());
    }
    QCOMPARE(layoutStep(registerPath()), RegisterSchema::latest());
    // Opened again, nothing is taken twice.
    const auto stones = openRegister(registerPath());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QVERIFY(stones->writable());
}

void tst_SqliteRegisterEngine::aFullDiskIsTyped()
{
    const auto stones = openRegister(registerPath());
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
    // Within the field's bound, beyond the pages the file may have.
    large.comments = QString(60000, QLatin1Char('x'));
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
        const auto stones = openRegister(registerPath());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        Stone s;
        QVERIFY(stones->add(s, QStringLiteral("ana")));
    }
    QVERIFY(QFile::setPermissions(registerPath(), QFile::ReadOwner));
    const auto stones = openRegister(registerPath());
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QCOMPARE(stones->writable().problem, RegisterProblem::ReadOnly);
    QCOMPARE(stones->count({}), 1);
    Stone another;
    QVERIFY(!stones->add(another, QStringLiteral("ana")));
    QCOMPARE(stones->lastProblem(), RegisterProblem::ReadOnly);
}

void tst_SqliteRegisterEngine::aRegisterInTheBookIsCarriedOver()
{
    // Made by the version that kept the register inside the record book's file (gemcalc stones
    // --register records.sqlite add …): stones of two prefixes, one with an attachment, their
    // history and counters, beside the book's own tables.
    const QString fixture = QStringLiteral(REGISTER_TEST_DATA "/register-in-book.sqlite");
    QVERIFY(QFile::copy(fixture, path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    const QDir fixtureFiles(fixture + QStringLiteral("-attachments"));
    const QStringList attached = fixtureFiles.entryList(QDir::Files);
    QCOMPARE(attached.size(), 1);
    QVERIFY(QDir().mkpath(path() + QStringLiteral("-attachments")));
    QVERIFY(QFile::copy(fixtureFiles.filePath(attached.first()),
                        path() + QStringLiteral("-attachments/") + attached.first()));
    // What the book's register holds, read from a copy of it (opening a file writes to it).
    const QString copy = m_dir->filePath(QStringLiteral("copy.sqlite"));
    QVERIFY(QFile::copy(path(), copy));
    const QStringList expected = contents(*openRegister(copy));
    QVERIFY(expected.size() > 2 * StoneFields::all().size());
    const QByteArray book = fileHash(path());

    QCOMPARE(SqliteRegisterCarryOver::carry(path(), registerPath()), QString());
    QVERIFY(!QFileInfo::exists(registerPath() + QStringLiteral(".carrying")));
    // The book's file is as it was, its register tables included.
    QCOMPARE(fileHash(path()), book);
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-attachments/") + attached.first()));

    {
        const auto stones = openRegister(registerPath());
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        QCOMPARE(contents(*stones), expected);
        int available = 0;
        stones->forEach({}, [&](const Stone& stone) {
            for (const StoneAttachment& attachment : stone.attachments) {
                available += stones->attachmentAvailable(attachment) ? 1 : 0;
                if (!stones->attachmentPath(attachment).startsWith(registerPath()))
                    return false;
            }
            return true;
        });
        QCOMPARE(available, 1);
        // The counters came along: no number is issued twice.
        QVERIFY(stones->setNumberPrefix(QStringLiteral("LAB")));
        Stone next;
        QVERIFY(stones->add(next, QStringLiteral("ana")));
        QCOMPARE(next.number, QStringLiteral("LAB-000042"));
    }
    // Once the register has its file, the book is not read again.
    const QByteArray carried = fileHash(registerPath());
    QCOMPARE(SqliteRegisterCarryOver::carry(path(), registerPath()), QString());
    QCOMPARE(fileHash(registerPath()), carried);
}

void tst_SqliteRegisterEngine::nothingIsCarriedWithoutARegister_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<bool>("fails");
    QFile v2(QStringLiteral(REGISTER_TEST_DATA "/records-v2.sqlite"));
    QVERIFY(v2.open(QIODevice::ReadOnly));
    QTest::newRow("a book of its own") << v2.readAll() << false;
    QTest::newRow("no book") << QByteArray() << false;
    QTest::newRow("not a database") << QByteArray(8192, 'x') << true;
}

void tst_SqliteRegisterEngine::nothingIsCarriedWithoutARegister()
{
    QFETCH(QByteArray, book);
    QFETCH(bool, fails);
    if (!book.isEmpty()) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(book), book.size());
    }
    const QString problem = SqliteRegisterCarryOver::carry(path(), registerPath());
    QCOMPARE(!problem.isEmpty(), fails);
    // Nothing half made: a new register starts empty, a failed carry leaves no register at all.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("register*")}, QDir::AllEntries),
             QStringList());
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
