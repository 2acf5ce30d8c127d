// The register's contract, the same on every engine: what is added comes back whole, numbers
// follow the prefix, every edit leaves its history, attachments are kept under their content's
// hash, search finds by text and filters in every order, and exchange files round-trip. Each
// test runs once per engine the run can reach (RegisterEngines) and opens its register through
// the factory alone.
#include "RegisterEngines.h"
#include "StoneFixtures.h"
#include "core/register/RegisterFactory.h"
#include "core/register/RegisterSchema.h"
#include "core/register/StoneFields.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Every stone field but the ones the register sets.
void compareStored(const Stone& stored, const Stone& given)
{
    // Fields are compared through their text form, one at a time. Created, Changed and Number are
    // skipped because the register assigns them on add, so they can never match what the caller
    // gave.
    for (StoneField field : StoneFields::all()) {
        if (field == StoneField::Created || field == StoneField::Changed ||
            field == StoneField::Number)
            continue;
        QCOMPARE(StoneFields::text(stored, field), StoneFields::text(given, field));
    }
    // These two fields are also compared as stored values, beside the text comparison above.
    QCOMPARE(stored.length, given.length);
    QCOMPARE(stored.riHigh, given.riHigh);
}

// Reduces rows to their numbers, keeping their order, so a search result can be checked against an
// expected ordered list with one QCOMPARE.
QStringList numbersOf(const QList<StoneRow>& rows)
{
    QStringList numbers;
    for (const StoneRow& row : rows)
        numbers << row.number;
    return numbers;
}

// Builds a stone for the search fixtures. The created time is parsed from ISO text with
// Qt::ISODate, so a string it cannot parse gives an invalid QDateTime. Comments default to empty.
Stone stone(const QString& number, const QString& species, ShapeType shape, qint64 mct,
            std::optional<Treatment> treatment, const QString& colour, const QString& created,
            const QString& comments = {})
{
    Stone s;
    s.number = number;
    s.species = species;
    s.shape = shape;
    s.scaleWeightMct = mct;
    s.treatment = treatment;
    s.colour = colour;
    s.created = QDateTime::fromString(created, Qt::ISODate);
    s.comments = comments;
    return s;
}

} // namespace

// These declarations let the four types serve as QTest data columns and be read back with QFETCH
// in the _data/test pairs below.
Q_DECLARE_METATYPE(StoneFilter)
Q_DECLARE_METATYPE(StoneField)
Q_DECLARE_METATYPE(RegisterProblem)
Q_DECLARE_METATYPE(ExchangeFormat)

class tst_StoneRegisterContract : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test, once per engine.
    void initTestCase_data();
    // QtTest calls init before every test function and before every data row of it. Each row
    // therefore gets a fresh temporary folder, and openRegister starts from an empty register each
    // time.
    void init();
    void fixtureSetsEveryField();
    void everyFieldRoundTripsThroughTheDatabase();
    void numbersFollowThePrefix();
    void aTakenNumberIsRefused();
    // Each _data function adds rows for the test function of the same name, which then runs once
    // per row, and that again once per engine row from initTestCase_data.
    void numbersEndWithoutRunningOut_data();
    void numbersEndWithoutRunningOut();
    void keptFilesAreListedWithTheStoneAdded();
    void historyKeepsEveryEdit();
    void updateOfAnUnknownNumberFails();
    void anUpdateMeetsTheOneCheck();
    void numbersSortAsNumbers();
    void staleEditKeepsBothOrRefuses_data();
    void staleEditKeepsBothOrRefuses();
    void attachingDoesNotMakeAnEditStale();
    void undoTakesBackTheLastChangeSet();
    void undoMeetingAnotherChange_data();
    void undoMeetingAnotherChange();
    void anImportIsOneChangeSet();
    void undoTakesOffAnAttachment();
    void writesRefusedReadsWork_data();
    void writesRefusedReadsWork();
    void anotherWriterHoldingOnIsBusy();
    void attachmentsAreCopiedUnderTheirHash();
    void aMissingAttachmentShowsAsMissing();
    void attachmentNamesCannotLeaveTheFolder();
    void search_data();
    void search();
    void searchPagesInOrder();
    void searchAfterGoesOnInEveryOrder_data();
    void searchAfterGoesOnInEveryOrder();
    void countsFollowEveryWriter();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();

private:
    // The row's engine's register of that name, through one factory call: new and empty the
    // first time in a test, the same register (another connection) again.
    std::unique_ptr<StoneRegister> openRegister(const QString& name = QStringLiteral("register"),
                                                const RegisterFactory::Options& options = {})
    {
        // Reads the engine column of the global row now running, as added by initTestCase_data, so
        // one test body serves every engine.
        QFETCH_GLOBAL(QString, engine);
        RegisterFactory::Opened opened =
            RegisterFactory::open(RegisterEngines::location(engine, *m_dir, name), options);
        // A failed open is only logged here, with the engine and the factory's message, so the
        // cause shows in the output. The caller still checks isOpen() itself.
        if (!opened.isOpen())
            qWarning().noquote() << engine << opened.message;
        // Moves the register out of the factory's result, so the caller owns its connection and
        // closes it when the pointer goes.
        return std::move(opened.stones);
    }
    // Held by pointer so that init can replace it for every row. Resetting it destroys the
    // previous QTemporaryDir, and that folder and its register files go with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_StoneRegisterContract::initTestCase_data()
{
    // Adds one global row per engine this run can reach. Every test function then repeats for each
    // of them, with engine available through QFETCH_GLOBAL.
    RegisterEngines::addRows();
}

void tst_StoneRegisterContract::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // If the temporary folder cannot be made, this check fails the current row before the test
    // body runs.
    QVERIFY(m_dir->isValid());
}

void tst_StoneRegisterContract::fixtureSetsEveryField()
{
    // A field added to the stone but not to the fixture would pass every round trip unseen.
    const Stone full = everyFieldStone();
    const Stone empty;
    // A default-constructed stone is the reference. Any field whose text equals the empty stone's
    // text is a field the fixture leaves unset.
    for (StoneField field : StoneFields::all()) {
        if (field == StoneField::Number || field == StoneField::Created ||
            field == StoneField::Changed)
            continue;
        // The field's key is the failure message, so a failure names the field the fixture forgot.
        QVERIFY2(StoneFields::text(full, field) != StoneFields::text(empty, field),
                 qPrintable(StoneFields::key(field)));
    }
}

void tst_StoneRegisterContract::everyFieldRoundTripsThroughTheDatabase()
{
    const Stone given = everyFieldStone();
    QString number;
    {
        // The first register is closed at the end of this block. The stone read below then comes
        // back from storage through a new connection, not from anything held in memory.
        const auto stones = openRegister();
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        Stone added = given;
        QVERIFY2(stones->add(added, QStringLiteral("ana")), qPrintable(stones->lastError()));
        // add fills in the created time and, on a fresh stone, the same value for changed, both on
        // the caller's copy.
        QVERIFY(added.created.isValid());
        QCOMPARE(added.changed, added.created);
        number = added.number;
    }
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    const auto stored = stones->get(number);
    QVERIFY(stored);
    compareStored(*stored, given);
    QCOMPARE(stored->number, number);
    // Created times are kept and handed back in UTC, whatever zone the caller used.
    QCOMPARE(stored->created.timeSpec(), Qt::UTC);
    // Reading the JSON number through a double must not move a carat by a thousandth.
    QCOMPARE(stored->scaleWeightMct, std::optional<qint64>(2047));
    // An unknown number gives an empty result rather than a default stone.
    QVERIFY(!stones->get(QStringLiteral("nope")));
}

void tst_StoneRegisterContract::numbersFollowThePrefix()
{
    {
        const auto stones = openRegister();
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        // Without a prefix set, the register numbers stones under the current year. The first
        // number then has its sequence zero-padded to six digits, as the next line shows.
        QCOMPARE(stones->numberPrefix(), QString::number(QDate::currentDate().year()));
        Stone first;
        QVERIFY(stones->add(first, QStringLiteral("ana")));
        QCOMPARE(first.number, QStringLiteral("%1-000001").arg(QDate::currentDate().year()));
        // A prefix with a space is refused, and so is an empty one. Only the third call changes
        // the prefix.
        QVERIFY(!stones->setNumberPrefix(QStringLiteral("has space")));
        QVERIFY(!stones->setNumberPrefix(QString()));
        QVERIFY(stones->setNumberPrefix(QStringLiteral("LAB")));
        Stone imported;
        imported.number = QStringLiteral("LAB-000050");
        // A stone that arrives with its own number under the current prefix is kept as given. It
        // moves the sequence on: after reopening, the next unnumbered stone gets 000051, one past
        // 000050.
        QVERIFY(stones->add(imported, QStringLiteral("ana")));
    }
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QCOMPARE(stones->numberPrefix(), QStringLiteral("LAB"));
    Stone next;
    QVERIFY(stones->add(next, QStringLiteral("ana")));
    QCOMPARE(next.number, QStringLiteral("LAB-000051"));
    // A stone added without a measurer records the user passed to add.
    QCOMPARE(next.measuredBy, QStringLiteral("ana"));
}

void tst_StoneRegisterContract::aTakenNumberIsRefused()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone first;
    first.number = QStringLiteral("X-1");
    QVERIFY(stones->add(first, QStringLiteral("ana")));
    Stone second;
    second.number = QStringLiteral("X-1");
    second.species = QStringLiteral("Spinel");
    // The second add reuses the taken number X-1. It is refused, and the error names that number.
    QVERIFY(!stones->add(second, QStringLiteral("ana")));
    QVERIFY(stones->lastError().contains(QStringLiteral("X-1")));
    // A refused add leaves the caller's stone as it was: its fields are kept and no created time
    // is filled in.
    QCOMPARE(second.species, QStringLiteral("Spinel")); // left as given
    QVERIFY(!second.created.isValid());
    QCOMPARE(stones->count({}), 1);

    // All or none.
    QList<Stone> batch{Stone(), first};
    QVERIFY(!stones->addAll(batch, QStringLiteral("ana")));
    QVERIFY(batch.first().number.isEmpty());
    QCOMPARE(stones->count({}), 1);
}

void tst_StoneRegisterContract::numbersEndWithoutRunningOut_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("accepted");
    // The given column is a number imported under LAB. The accepted column says whether that
    // import goes through.
    QTest::addColumn<QString>("next"); // the number the next unnumbered stone gets, or empty
    // Once: the next add printed "2026--9223372036854775808" and every add after it spun
    // forever inside its transaction.
    QTest::newRow("near 2^63") << "LAB-9223372036854775806" << false << "LAB-000001";
    // Twelve nines is the last sequence the register gives. Once it is stored, an unnumbered stone
    // under LAB gets no number, and the expected next is empty.
    QTest::newRow("the last sequence") << "LAB-999999999999" << true << "";
    // One below the last. The next unnumbered stone takes the last sequence itself, twelve nines.
    QTest::newRow("one before the last") << "LAB-999999999998" << true << "LAB-999999999999";
}

void tst_StoneRegisterContract::numbersEndWithoutRunningOut()
{
    QFETCH(QString, given);
    QFETCH(bool, accepted);
    QFETCH(QString, next);
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    // The prefix is set before the import, so the imported number and the following unnumbered
    // stone share one sequence.
    QVERIFY(stones->setNumberPrefix(QStringLiteral("LAB")));
    Stone imported;
    imported.number = given;
    // The add's success must equal the accepted column. When it is false, the line below checks
    // the reason the register gives.
    QCOMPARE(stones->add(imported, QStringLiteral("ana")), accepted);
    if (!accepted)
        QVERIFY2(stones->lastError().contains(QStringLiteral("beyond the register's numbers")),
                 qPrintable(stones->lastError()));
    Stone unnumbered;
    // The add must succeed exactly when a next number is expected. On failure the stone's number
    // stays empty, which matches an empty next.
    QCOMPARE(stones->add(unnumbered, QStringLiteral("ana")), !next.isEmpty());
    QCOMPARE(unnumbered.number, next);
    if (next.isEmpty()) {
        QCOMPARE(stones->lastError(),
                 QStringLiteral("the register has given its last number under LAB "
                                "(LAB-999999999999): choose another prefix"));
        // Another prefix goes on, and the register is not left busy.
        QVERIFY(stones->setNumberPrefix(QStringLiteral("LAB2")));
        // The same stone object is used again. Its number is still empty after the refusal, so it
        // is numbered under the new prefix. A second add going through also shows the refused add
        // left no write held open.
        QVERIFY(stones->add(unnumbered, QStringLiteral("ana")));
        QCOMPARE(unnumbered.number, QStringLiteral("LAB2-000001"));
    }
}

void tst_StoneRegisterContract::keptFilesAreListedWithTheStoneAdded()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    const QString photo =
        RegisterEngines::fileToAttach(*m_dir, QStringLiteral("front.jpg"), "jpeg");
    // keepFile copies the file into the register before any stone exists. The copy is available at
    // once, yet no stone counts.
    const auto kept = stones->keepFile(photo);
    QVERIFY2(kept, qPrintable(stones->lastError()));
    QVERIFY(stones->attachmentAvailable(*kept));
    QCOMPARE(stones->count({}), 0); // kept, listed with no stone
    Stone stone;
    stone.attachments << *kept;
    QVERIFY(stones->add(stone, QStringLiteral("ana")));
    // The stone added with the kept attachment lists exactly that one attachment.
    QCOMPARE(stones->get(stone.number)->attachments, QList<StoneAttachment>{*kept});
    // Neither a folder nor a device is kept.
    QVERIFY(!stones->keepFile(m_dir->path()));
    QVERIFY(!stones->keepFile(QStringLiteral("/dev/zero")));
    QVERIFY2(stones->lastError().contains(QStringLiteral("not a regular file")),
             qPrintable(stones->lastError()));
}

void tst_StoneRegisterContract::historyKeepsEveryEdit()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    s.species = QStringLiteral("Spinel");
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    // The changed time of the addition, kept for the checks that follow.
    const QDateTime added = s.changed;

    s.colour = QStringLiteral("red");
    QVERIFY(stones->update(s, QStringLiteral("ben")));
    // The comparison is >= and not >, because the update can fall within the same clock tick as
    // the add.
    QVERIFY(s.changed >= added);
    s.colour = QStringLiteral("pinkish red");
    s.colourFamilies = {ColourFamily::Pink, ColourFamily::Red};
    s.treatment = Treatment::Heated;
    s.scaleWeightMct = 1234;
    QVERIFY(stones->update(s, QStringLiteral("cy")));
    // Kept so the next line can show that an update with no difference leaves the changed time
    // alone and writes no history row.
    const QDateTime lastChange = s.changed;
    // Nothing changed: nothing written, the changed time stays.
    QVERIFY(stones->update(s, QStringLiteral("dee")));
    QCOMPARE(s.changed, lastChange);
    // The created time is the register's, not the caller's.
    s.created = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // Clearing species produces a history row whose old value is Spinel and whose new value is
    // empty.
    s.species.clear();
    QVERIFY(stones->update(s, QStringLiteral("ed")));
    QCOMPARE(stones->get(s.number)->created, added);

    const QList<StoneChange> history = stones->history(s.number);
    QStringList rows;
    for (const StoneChange& change : history) {
        rows << QStringList{change.who, change.field, change.oldValue, change.newValue}.join(
            QLatin1Char('|'));
        QVERIFY(change.when.isValid());
        QCOMPARE(change.number, s.number);
    }
    // One row per changed field. The addition is a single row for the number field, with an empty
    // old value. The colour families are joined as lower-case keys with semicolons. The weight is
    // written in carats with three decimals: 1234 mct gives 1.234. The update with no difference
    // left no row.
    QCOMPARE(rows, (QStringList{
                       QStringLiteral("ana|number||") + s.number,
                       QStringLiteral("ben|colour||red"),
                       QStringLiteral("cy|colour|red|pinkish red"),
                       QStringLiteral("cy|colour_family||pink;red"),
                       QStringLiteral("cy|treatment||heated"),
                       QStringLiteral("cy|scale_weight_ct||1.234"),
                       QStringLiteral("ed|species|Spinel|"),
                   }));
}

void tst_StoneRegisterContract::updateOfAnUnknownNumberFails()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    // A well-formed number that no stone in this fresh register has.
    s.number = QStringLiteral("2026-999999");
    QVERIFY(!stones->update(s, QStringLiteral("ana")));
    QVERIFY(stones->lastError().contains(QStringLiteral("2026-999999")));
    QCOMPARE(stones->lastProblem(), RegisterProblem::NotFound);
    // The StoneEdit overload reports the same problem. Its message equals lastError, so both ways
    // of reporting agree.
    const RegisterResult result = stones->update(StoneEdit::whole(s), QStringLiteral("ana"));
    QCOMPARE(result.problem, RegisterProblem::NotFound);
    QCOMPARE(result.message, stones->lastError());
    const QString photo = RegisterEngines::fileToAttach(*m_dir, QStringLiteral("p.jpg"), "jpeg");
    // attach and detach also answer NotFound for an unknown stone, through lastProblem.
    QVERIFY(!stones->attach(s.number, photo, QStringLiteral("ana")));
    QCOMPARE(stones->lastProblem(), RegisterProblem::NotFound);
    QVERIFY(!stones->detach(s.number, QStringLiteral("x"), QStringLiteral("ana")));
    QCOMPARE(stones->lastProblem(), RegisterProblem::NotFound);
}

void tst_StoneRegisterContract::anUpdateMeetsTheOneCheck()
{
    // Each field on its own is fine; together with what is stored, the range ends below its
    // start. The register refuses it whoever asks (no door checks for it).
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone stone;
    stone.refinedLowMct = 1000;
    stone.refinedHighMct = 1200;
    QVERIFY(stones->add(stone, QStringLiteral("ana")));
    Stone edited = stone;
    // 1300 mct is above the stored high end of 1200. The edit is valid on its own, but against the
    // stored stone the range would end below its start.
    edited.refinedLowMct = 1300;
    const RegisterResult result =
        stones->update(StoneEdit::between(stone, edited), QStringLiteral("ben"));
    QCOMPARE(result.problem, RegisterProblem::Refused);
    QCOMPARE(result.message, QStringLiteral("The refined range must not end below its start."));
    const auto stored = stones->get(stone.number);
    QVERIFY(stored);
    QCOMPARE(stored->refinedLowMct, std::optional<qint64>(1000));
    // The refusal wrote nothing. The version is still the addition's 1, and the history holds only
    // the addition row.
    QCOMPARE(stored->version, 1);
    QCOMPARE(stones->history(stone.number).size(), 1);
    // A text past the limit, given as a whole stone.
    edited = stone;
    // 70 × 1024 = 71,680 characters of comment, refused when it arrives as a whole stone.
    edited.comments = QString(70 * 1024, u'x');
    QCOMPARE(stones->update(StoneEdit::whole(edited), QStringLiteral("ben")).problem,
             RegisterProblem::Refused);
}

void tst_StoneRegisterContract::numbersSortAsNumbers()
{
    // Text order would put 2026-1000000 before 2026-999999, and LAB-10 before LAB-9.
    const auto reg = openRegister();
    QVERIFY2(reg->isOpen(), qPrintable(reg->lastError()));
    // Under one prefix, numeric tails sort by value. Tails that are not numbers come after the
    // numeric ones, and LAB-X comes before LAB-X-2.
    const QStringList inOrder{"2026-000002", "2026-999999", "2026-1000000", "LAB-9",
                              "LAB-10",      "LAB-X",       "LAB-X-2"};
    QList<Stone> stones;
    // The stones are added in a shuffled order, so the expected order cannot come from the order
    // of insertion.
    for (const QString& number : {inOrder.at(4), inOrder.at(2), inOrder.at(6), inOrder.at(0),
                                  inOrder.at(5), inOrder.at(1), inOrder.at(3)}) {
        Stone s;
        s.number = number;
        s.species = QStringLiteral("Spinel");
        stones << s;
    }
    QVERIFY2(reg->addAll(stones, QStringLiteral("ana")), qPrintable(reg->lastError()));
    StoneQuery query;
    // A default query sorts by number, ascending.
    QCOMPARE(numbersOf(reg->search(query, 0, 100)), inOrder);
    // Page after page, and in a column's order with equal values.
    for (StoneColumn column : {StoneColumn::Number, StoneColumn::Species}) {
        for (bool descending : {false, true}) {
            query.sortBy = column;
            query.descending = descending;
            // The first page comes by offset, then searchAfter continues from the last row seen,
            // two at a time. An empty page before all seven are walked means the walk is stuck.
            QList<StoneRow> walked = reg->search(query, 0, 2);
            while (walked.size() < inOrder.size()) {
                const QList<StoneRow> page = reg->searchAfter(query, walked.last(), 2);
                QVERIFY(!page.isEmpty());
                walked += page;
            }
            QStringList expected = inOrder;
            if (descending)
                std::reverse(expected.begin(), expected.end());
            QCOMPARE(numbersOf(walked), expected);
        }
    }
    QStringList exported;
    // forEach visits stones in the same number order. The callback returns true to go on to the
    // next stone.
    QVERIFY(reg->forEach({}, [&](const Stone& stone) {
        exported << stone.number;
        return true;
    }));
    QCOMPARE(exported, inOrder);
}

void tst_StoneRegisterContract::staleEditKeepsBothOrRefuses_data()
{
    // theirs is the field and value another connection writes first. mine is the field and value
    // this connection writes afterwards, from the older copy.
    QTest::addColumn<StoneField>("theirField");
    QTest::addColumn<QString>("theirValue");
    QTest::addColumn<StoneField>("myField");
    QTest::addColumn<QString>("myValue");
    // Through update(Stone&): the whole stale stone, as the callers before edits had it.
    QTest::addColumn<bool>("wholeStone");
    QTest::addColumn<RegisterProblem>("problem");
    QTest::addColumn<qint64>("version");

    const auto colour = StoneField::Colour;
    const auto species = StoneField::Species;
    // Different fields do not collide, so both are written: version 1 from the add, 2 from theirs,
    // 3 from mine.
    QTest::newRow("other field: both kept")
        << colour << "pink" << species << "Ruby" << false << RegisterProblem::None << qint64(3);
    // Both edits set colour to different values. Mine is refused as a conflict, and the version
    // stays at their 2.
    QTest::newRow("same field, other value: conflict")
        << colour << "pink" << colour << "orange" << false << RegisterProblem::Conflict
        << qint64(2);
    // Mine asks for the value already stored. There is nothing to write, so no problem is reported
    // and the version stays 2.
    QTest::newRow("same field, same value: nothing to write")
        << colour << "pink" << colour << "pink" << false << RegisterProblem::None << qint64(2);
    QTest::newRow("whole stone, other field: both kept")
        << colour << "pink" << species << "Ruby" << true << RegisterProblem::None << qint64(3);
    QTest::newRow("whole stone, same field: conflict")
        << colour << "pink" << colour << "orange" << true << RegisterProblem::Conflict << qint64(2);
    // The weight is given as carat text, 1.250, which is 1250 mct. Mine edits comments, so the two
    // fields are kept side by side.
    QTest::newRow("a number field against a text field")
        << StoneField::ScaleWeightCt << "1.250" << StoneField::Comments << "re-weighed?" << false
        << RegisterProblem::None << qint64(3);
}

void tst_StoneRegisterContract::staleEditKeepsBothOrRefuses()
{
    QFETCH(StoneField, theirField);
    QFETCH(QString, theirValue);
    QFETCH(StoneField, myField);
    QFETCH(QString, myValue);
    QFETCH(bool, wholeStone);
    QFETCH(RegisterProblem, problem);
    QFETCH(qint64, version);

    // Two windows on one register, each with its own connection.
    const auto mine = openRegister();
    const auto theirs = openRegister();
    QVERIFY2(mine->isOpen() && theirs->isOpen(), qPrintable(mine->lastError()));
    Stone added;
    added.species = QStringLiteral("Spinel");
    added.colour = QStringLiteral("red");
    QVERIFY(mine->add(added, QStringLiteral("ana")));
    QCOMPARE(added.version, 1);
    // The copy both edits start from, at version 1.
    const Stone loaded = *mine->get(added.number);
    QCOMPARE(loaded.version, 1);

    Stone theirEdit = *theirs->get(added.number);
    // setText parses the text into the field. The check makes sure the value was accepted, so a
    // bad row cannot pass by editing nothing.
    QVERIFY(StoneFields::setText(theirEdit, theirField, theirValue));
    const RegisterResult theirResult =
        theirs->update(StoneEdit::between(loaded, theirEdit), QStringLiteral("ben"));
    QVERIFY2(theirResult, qPrintable(theirResult.message));
    QCOMPARE(theirs->get(added.number)->version, 2);

    // Mine, from the copy loaded before their change.
    Stone myEdit = loaded;
    QVERIFY(StoneFields::setText(myEdit, myField, myValue));
    RegisterResult result;
    // update(Stone&) answers only with a bool. A failure is rebuilt as a RegisterResult from
    // lastProblem and lastError, so both paths are judged by the same checks.
    if (wholeStone) {
        Stone whole = myEdit;
        if (!mine->update(whole, QStringLiteral("ana")))
            result = RegisterResult::failure(mine->lastProblem(), mine->lastError());
        else
            QCOMPARE(whole, *mine->get(added.number)); // given back as stored
    } else {
        // The StoneEdit path returns a RegisterResult directly, and on a conflict that result
        // carries the conflict's details.
        result = mine->update(StoneEdit::between(loaded, myEdit), QStringLiteral("ana"));
    }
    QCOMPARE(result.problem, problem);
    Stone stored = *mine->get(added.number);
    QCOMPARE(stored.version, version);
    // Their change is never lost: kept beside mine, or mine refused.
    QCOMPARE(StoneFields::text(stored, theirField), theirValue);
    if (problem == RegisterProblem::None) {
        QCOMPARE(StoneFields::text(stored, myField), myValue);
        return;
    }

    // The message names the conflicting field by its key, and lastProblem records the conflict
    // too.
    QVERIFY(result.message.contains(StoneFields::key(myField)));
    QCOMPARE(mine->lastProblem(), RegisterProblem::Conflict);
    // The whole-stone path has a result rebuilt from the failure, so it carries no conflict
    // details to check. It stops here.
    if (wholeStone)
        return;
    // The conflict lists only my field. It shows what is stored now, with their value, and keeps
    // my value in its mine copy.
    QVERIFY(result.conflict);
    QCOMPARE(result.conflict->fields, QList<StoneField>{myField});
    QCOMPARE(result.conflict->stored, stored);
    QCOMPARE(StoneFields::text(result.conflict->mine, myField), myValue);
    // Keeping mine is an edit from the version the conflict showed: it goes through, and the
    // history names both.
    Stone written;
    // Keeping mine: the same edit of that field alone, based on the stored version the conflict
    // showed, which is 2. It is no longer stale, so it is written as version 3, and the stone as
    // written is handed back.
    const RegisterResult again = mine->update({myEdit, {myField}, result.conflict->stored.version},
                                              QStringLiteral("ana"), &written);
    QVERIFY2(again, qPrintable(again.message));
    QCOMPARE(written.version, 3);
    QCOMPARE(StoneFields::text(*mine->get(added.number), myField), myValue);
    QStringList rows;
    // %1 to %3 are filled by one multi-argument arg, and the version fills %4. The rows after the
    // addition show their edit at 2 and mine at 3.
    for (const StoneChange& change : mine->history(added.number))
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(change.who, change.field, change.newValue)
                    .arg(change.version);
    QCOMPARE(rows.mid(1), (QStringList{QStringLiteral("ben|colour|pink|2"),
                                       QStringLiteral("ana|colour|orange|3")}));
}

void tst_StoneRegisterContract::attachingDoesNotMakeAnEditStale()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    const QString photo = RegisterEngines::fileToAttach(*m_dir, QStringLiteral("p.jpg"), "jpeg");
    // Attaching moves the version to 2. The edit below still starts from the version 1 copy.
    QVERIFY(stones->attach(s.number, photo, QStringLiteral("ben")));
    QCOMPARE(stones->get(s.number)->version, 2);
    Stone edited = s;
    edited.colour = QStringLiteral("green");
    Stone written;
    // The attachment changed no field the edit touches, so the older base is not refused. The
    // written stone is version 3, keeps the attachment and has the new colour.
    const RegisterResult result =
        stones->update(StoneEdit::between(s, edited), QStringLiteral("ana"), &written);
    QVERIFY2(result, qPrintable(result.message));
    QCOMPARE(written.version, 3);
    QCOMPARE(written.attachments.size(), 1);
    QCOMPARE(written.colour, QStringLiteral("green"));
}

void tst_StoneRegisterContract::undoTakesBackTheLastChangeSet()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    s.species = QStringLiteral("Spinel");
    s.colour = QStringLiteral("red");
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    Stone edited = s;
    edited.colour = QStringLiteral("pink");
    edited.comments = QStringLiteral("silky");
    // One update of two fields makes one change set, the set an undo takes back.
    QVERIFY(stones->update(StoneEdit::between(s, edited), QStringLiteral("ana")));
    // Another user's later change of another field is not theirs to lose.
    Stone other = *stones->get(s.number);
    other.variety = QStringLiteral("Balas");
    QVERIFY(
        stones->update(StoneEdit::between(*stones->get(s.number), other), QStringLiteral("ben")));

    // The last set that can be undone for the first user is that user's edit, not the second
    // user's later one.
    const auto last = stones->lastUndoable(QStringLiteral("ana"));
    QVERIFY(last);
    QCOMPARE(last->action, QString(ChangeSet::actionEdit));
    QCOMPARE(last->who, QStringLiteral("ana"));
    QVERIFY(last->when.isValid());
    const QList<StoneChange> rows = stones->changeSetRows(last->id);
    QCOMPARE(rows.size(), 2); // colour and comments, one set
    // Counted before the undo, to show the undo only adds rows.
    const int historyBefore = int(stones->history(s.number).size());

    // The undo restores colour and comments but leaves the other user's variety. The version is 4:
    // add 1, edit 2, other's edit 3, undo 4.
    const RegisterResult undone = stones->undo(last->id, QStringLiteral("ana"));
    QVERIFY2(undone, qPrintable(undone.message));
    const Stone now = *stones->get(s.number);
    QCOMPARE(now.colour, QStringLiteral("red"));
    QCOMPARE(now.comments, QString());
    QCOMPARE(now.variety, QStringLiteral("Balas"));
    QCOMPARE(now.version, 4);

    // Written as a new set that names the one it reverses; history only grows.
    const QList<StoneChange> history = stones->history(s.number);
    // The two undo rows belong to one new set. The first row is still the addition, so nothing
    // earlier was rewritten.
    QCOMPARE(history.size(), historyBefore + 2);
    QCOMPARE(history.first().field, StoneChange::addedField());
    const qint64 undoSet = history.constLast().changeSet;
    QVERIFY(undoSet > last->id);
    QCOMPARE(history.at(history.size() - 2).changeSet, undoSet);
    // The undo set records which set it reverses. The reversed set records which set undid it, so
    // the link is kept both ways.
    const auto undoRow = stones->changeSet(undoSet);
    QVERIFY(undoRow);
    QCOMPARE(undoRow->action, QString(ChangeSet::actionUndo));
    QCOMPARE(undoRow->undoes, std::optional<qint64>(last->id));
    QCOMPARE(stones->changeSet(last->id)->undoneBy, std::optional<qint64>(undoSet));

    // Undone once; an undo is not undone; the next of ana's sets is the addition, which stays.
    QCOMPARE(stones->undo(last->id, QStringLiteral("ana")).problem, RegisterProblem::Refused);
    QCOMPARE(stones->undo(undoSet, QStringLiteral("ana")).problem, RegisterProblem::Refused);
    // With the edit undone and the undo itself not undoable, this user's last undoable set falls
    // back to the addition.
    const auto added = stones->lastUndoable(QStringLiteral("ana"));
    QVERIFY(added);
    QCOMPARE(added->action, QString(ChangeSet::actionAdd));
    // Additions are refused: a number once given stays in the register.
    const RegisterResult refused = stones->undo(added->id, QStringLiteral("ana"));
    QCOMPARE(refused.problem, RegisterProblem::Refused);
    QVERIFY2(refused.message.contains(QStringLiteral("stay in the register")),
             qPrintable(refused.message));
    // Each refused undo wrote nothing. The version and the history length are as before.
    QCOMPARE(stones->get(s.number)->version, 4);
    QCOMPARE(stones->history(s.number).size(), history.size());
    // A user with no sets gets nothing back.
    QVERIFY(!stones->lastUndoable(QStringLiteral("dee")));
    // Finding nothing to undo is not an error, so lastError stays empty.
    QCOMPARE(stones->lastError(), QString());
}

void tst_StoneRegisterContract::undoMeetingAnotherChange_data()
{
    QTest::addColumn<QString>("theirColour");
    QTest::addColumn<RegisterProblem>("problem");
    QTest::addColumn<QString>("colourAfter");
    // After the undone edit, another user moves colour from pink to orange. Putting red back would
    // overwrite their value, so the undo is a conflict.
    QTest::newRow("changed to another value: conflict")
        << "orange" << RegisterProblem::Conflict << "orange";
    // The colour is already red, the value the undo would write. Nothing conflicts, and the
    // comments are still taken back.
    QTest::newRow("changed back already: nothing to write")
        << "red" << RegisterProblem::None << "red";
}

void tst_StoneRegisterContract::undoMeetingAnotherChange()
{
    QFETCH(QString, theirColour);
    QFETCH(RegisterProblem, problem);
    QFETCH(QString, colourAfter);
    // Two users, each on a connection of their own.
    const auto mine = openRegister();
    const auto theirs = openRegister();
    QVERIFY2(mine->isOpen() && theirs->isOpen(), qPrintable(mine->lastError()));
    Stone s;
    s.colour = QStringLiteral("red");
    QVERIFY(mine->add(s, QStringLiteral("ana")));
    Stone edited = s;
    edited.colour = QStringLiteral("pink");
    edited.comments = QStringLiteral("silky");
    QVERIFY(mine->update(StoneEdit::between(s, edited), QStringLiteral("ana")));
    // Their copy is read after my edit, so their own edit is not stale.
    const Stone seen = *theirs->get(s.number);
    Stone theirEdit = seen;
    theirEdit.colour = theirColour;
    QVERIFY(theirs->update(StoneEdit::between(seen, theirEdit), QStringLiteral("ben")));
    // The stone just before the undo, to show that a refused undo writes nothing.
    const Stone before = *mine->get(s.number);

    const auto last = mine->lastUndoable(QStringLiteral("ana"));
    QVERIFY(last);
    const RegisterResult result = mine->undo(last->id, QStringLiteral("ana"));
    QCOMPARE(result.problem, problem);
    const Stone after = *mine->get(s.number);
    QCOMPARE(after.colour, colourAfter);
    if (problem == RegisterProblem::None) {
        QCOMPARE(after.comments, QString());
        return;
    }
    // Nothing written, not even the comments; the conflict shows what is stored now.
    QCOMPARE(after, before);
    QVERIFY(result.message.contains(QStringLiteral("colour")));
    QVERIFY(result.conflict);
    QCOMPARE(result.conflict->fields, QList<StoneField>{StoneField::Colour});
    QCOMPARE(result.conflict->stored, before);
    // The conflict's mine copy holds the value the undo would have written, the old red.
    QCOMPARE(result.conflict->mine.colour, QStringLiteral("red"));
    // The set is not marked undone and is still the user's last undoable one, so the undo can be
    // tried again.
    QVERIFY(!mine->changeSet(last->id)->undoneBy);
    QCOMPARE(mine->lastUndoable(QStringLiteral("ana"))->id, last->id);
}

void tst_StoneRegisterContract::anImportIsOneChangeSet()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    QBuffer file;
    // A header row and three data rows, each giving species and colour.
    file.setData("species,colour\nRuby,red\nSpinel,pink\nPeridot,green\n");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ImportResult imported =
        stones->importFrom(file, ExchangeFormat::Csv, QStringLiteral("ana"));
    QVERIFY2(imported.error.isEmpty(), qPrintable(imported.error));
    QCOMPARE(imported.imported, 3);

    const auto last = stones->lastUndoable(QStringLiteral("ana"));
    QVERIFY(last);
    QCOMPARE(last->action, QString(ChangeSet::actionImport));
    const QList<StoneChange> rows = stones->changeSetRows(last->id);
    QCOMPARE(rows.size(), 3);
    QStringList numbers;
    for (const StoneChange& row : rows) {
        QVERIFY(row.isAddition());
        QCOMPARE(row.changeSet, last->id);
        // Each imported stone's history is exactly its addition row from this set.
        QCOMPARE(stones->history(row.number), QList<StoneChange>{row});
        numbers << row.number;
    }
    // Every stone of it stays, all together: numbers once given are never taken back.
    const RegisterResult refused = stones->undo(last->id, QStringLiteral("ana"));
    QCOMPARE(refused.problem, RegisterProblem::Refused);
    // The refusal says how many stones the set added, here 3, and all of them stay.
    QVERIFY2(refused.message.contains(QStringLiteral("3 stones")), qPrintable(refused.message));
    QCOMPARE(stones->count({}), 3);
    for (const QString& number : std::as_const(numbers))
        QCOMPARE(stones->history(number).size(), 1);
}

void tst_StoneRegisterContract::undoTakesOffAnAttachment()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    const QString first = RegisterEngines::fileToAttach(*m_dir, QStringLiteral("a.jpg"), "a");
    const QString second = RegisterEngines::fileToAttach(*m_dir, QStringLiteral("b.jpg"), "b");
    QVERIFY(stones->attach(s.number, first, QStringLiteral("ana")));
    QVERIFY(stones->attach(s.number, second, QStringLiteral("ana")));

    // Each attach is a change set of its own. The last one is the second attach.
    const auto last = stones->lastUndoable(QStringLiteral("ana"));
    QVERIFY(last);
    QCOMPARE(last->action, QString(ChangeSet::actionAttach));
    // Undo takes off b.jpg and keeps a.jpg. The undo's history row shows a.jpg, the one still
    // listed, as its new value.
    const RegisterResult undone = stones->undo(last->id, QStringLiteral("ana"));
    QVERIFY2(undone, qPrintable(undone.message));
    const Stone now = *stones->get(s.number);
    QCOMPARE(now.attachments.size(), 1);
    QCOMPARE(now.attachments.first().originalName, QStringLiteral("a.jpg"));
    QCOMPARE(stones->history(s.number).constLast().newValue, QStringLiteral("a.jpg"));

    // A file taken off is not put back by undo.
    QVERIFY(stones->detach(s.number, now.attachments.first().storedName, QStringLiteral("ana")));
    // The detach is now the last undoable set, and its undo is refused.
    QCOMPARE(stones->undo(stones->lastUndoable(QStringLiteral("ana"))->id, QStringLiteral("ana"))
                 .problem,
             RegisterProblem::Refused);
}

void tst_StoneRegisterContract::writesRefusedReadsWork_data()
{
    QTest::addColumn<bool>("newerLayout");
    QTest::addColumn<RegisterProblem>("problem");
    // A read-only open refuses writes as ReadOnly.
    QTest::newRow("opened for reading") << false << RegisterProblem::ReadOnly;
    // A store marked one layout step past the newest this code knows opens for reading, but writes
    // are refused as NewerLayout.
    QTest::newRow("laid out by a newer version") << true << RegisterProblem::NewerLayout;
}

void tst_StoneRegisterContract::writesRefusedReadsWork()
{
    QFETCH_GLOBAL(QString, engine);
    QFETCH(bool, newerLayout);
    QFETCH(RegisterProblem, problem);
    Stone s;
    s.species = QStringLiteral("Beryl");
    {
        const auto stones = openRegister();
        QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
        // writable() returns a RegisterResult that reads as true while writes are allowed.
        QVERIFY(stones->writable());
        QVERIFY(stones->add(s, QStringLiteral("ana")));
    }
    RegisterFactory::Options options;
    if (newerLayout)
        QVERIFY(RegisterEngines::setLayoutStep(
            engine, RegisterEngines::location(engine, *m_dir, QStringLiteral("register")),
            RegisterSchema::latest() + 1));
    else
        options.readOnly = true;
    const auto stones = openRegister(QStringLiteral("register"), options);
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    const RegisterResult writable = stones->writable();
    QCOMPARE(writable.problem, problem);
    QVERIFY(!writable.message.isEmpty());
    if (newerLayout)
        QVERIFY(writable.message.contains(QStringLiteral("newer")));

    // Reads work.
    QCOMPARE(stones->get(s.number)->species, QStringLiteral("Beryl"));
    QCOMPARE(stones->count({}), 1);
    // Text search works in both cases, and so do count and history.
    QCOMPARE(stones->search({QStringLiteral("beryl"), {}, {}, {}}, 0, 10).size(), 1);
    QCOMPARE(stones->history(s.number).size(), 1);

    // Every write is refused with the same message, and nothing is written.
    const auto refused = [&](bool done) {
        QVERIFY(!done);
        QCOMPARE(stones->lastProblem(), problem);
        QCOMPARE(stones->lastError(), writable.message);
    };
    Stone another;
    refused(stones->add(another, QStringLiteral("ana")));
    QList<Stone> batch{Stone()};
    refused(stones->addAll(batch, QStringLiteral("ana")));
    refused(stones->setNumberPrefix(QStringLiteral("LAB")));
    const QString photo = RegisterEngines::fileToAttach(*m_dir, QStringLiteral("p.jpg"), "jpeg");
    // attach returns an optional attachment, and has_value() turns it into the success flag the
    // lambda expects.
    refused(stones->attach(s.number, photo, QStringLiteral("ana")).has_value());
    refused(stones->detach(s.number, QStringLiteral("x"), QStringLiteral("ana")));
    Stone edited = *stones->get(s.number);
    edited.species = QStringLiteral("Emerald");
    // The StoneEdit path reports the same refusal in its result, and the species stays Beryl.
    const RegisterResult result =
        stones->update(StoneEdit::between(s, edited), QStringLiteral("ana"));
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.message, writable.message);
    QCOMPARE(stones->get(s.number)->species, QStringLiteral("Beryl"));
    QCOMPARE(stones->count({}), 1);
}

void tst_StoneRegisterContract::anotherWriterHoldingOnIsBusy()
{
    QFETCH_GLOBAL(QString, engine);
    RegisterFactory::Options options;
    // Opened with a busyWaitMs of 100, so the Busy answers below come back quickly.
    options.busyWaitMs = 100;
    const auto stones = openRegister(QStringLiteral("register"), options);
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    Stone edited = s;
    edited.colour = QStringLiteral("violet");
    {
        // holder keeps the engine's write lock on this register until the block ends.
        const auto holder = RegisterEngines::holdWriteLock(
            engine, RegisterEngines::location(engine, *m_dir, QStringLiteral("register")));
        QVERIFY(holder);
        const RegisterResult result =
            stones->update(StoneEdit::between(s, edited), QStringLiteral("ana"));
        QCOMPARE(result.problem, RegisterProblem::Busy);
        QVERIFY(result.message.contains(QStringLiteral("busy")));
        Stone another;
        // A refused add is also Busy and leaves the stone without a number.
        QVERIFY(!stones->add(another, QStringLiteral("ana")));
        QCOMPARE(stones->lastProblem(), RegisterProblem::Busy);
        QVERIFY(another.number.isEmpty());
        // Reading is not held up.
        QCOMPARE(stones->count({}), 1);
    }
    // With the holder gone, the same edit from the same base goes through.
    const RegisterResult result =
        stones->update(StoneEdit::between(s, edited), QStringLiteral("ana"));
    QVERIFY2(result, qPrintable(result.message));
    QCOMPARE(stones->get(s.number)->colour, QStringLiteral("violet"));
}

void tst_StoneRegisterContract::attachmentsAreCopiedUnderTheirHash()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    // The stored name is the hex SHA-256 of the content, followed by the original extension in
    // lower case: .JPG becomes .jpg. The original name is kept as given.
    const QString photo = RegisterEngines::fileToAttach(*m_dir, QStringLiteral("ruby front.JPG"),
                                                        "not really a jpeg");
    const auto attached = stones->attach(s.number, photo, QStringLiteral("ana"));
    QVERIFY2(attached, qPrintable(stones->lastError()));
    // sha256("not really a jpeg")
    QCOMPARE(
        attached->storedName,
        QString::fromLatin1(
            QCryptographicHash::hash("not really a jpeg", QCryptographicHash::Sha256).toHex()) +
            QStringLiteral(".jpg"));
    QCOMPARE(attached->originalName, QStringLiteral("ruby front.JPG"));
    QVERIFY(stones->attachmentAvailable(*attached));

    // The same content again is listed once.
    QVERIFY(stones->attach(s.number, photo, QStringLiteral("ana")));
    QCOMPARE(stones->get(s.number)->attachments, QList<StoneAttachment>{*attached});
    // Found by its name.
    StoneQuery query;
    // Text search also finds the stone through its attachment's original name.
    query.text = QStringLiteral("ruby front");
    QCOMPARE(stones->count(query), 1);

    // A missing source file is refused, and so is an unknown stone.
    QVERIFY(!stones->attach(s.number, m_dir->filePath(QStringLiteral("absent.png")),
                            QStringLiteral("ana")));
    QVERIFY(!stones->attach(QStringLiteral("no-such"), photo, QStringLiteral("ana")));

    QVERIFY(stones->detach(s.number, attached->storedName, QStringLiteral("ben")));
    QVERIFY(stones->get(s.number)->attachments.isEmpty());
    // The second detach finds nothing under that name and fails.
    QVERIFY(!stones->detach(s.number, attached->storedName, QStringLiteral("ben")));
    const QList<StoneChange> history = stones->history(s.number);
    // Three history rows: the addition, the attach (original name as new value) and the detach
    // (original name as old value, empty new value).
    QCOMPARE(history.size(), 3);
    QCOMPARE(history.at(1).field, QStringLiteral("attachments"));
    QCOMPARE(history.at(1).newValue, QStringLiteral("ruby front.JPG"));
    QCOMPARE(history.at(2).oldValue, QStringLiteral("ruby front.JPG"));
    QCOMPARE(history.at(2).newValue, QString());
}

void tst_StoneRegisterContract::aMissingAttachmentShowsAsMissing()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    Stone s;
    QVERIFY(stones->add(s, QStringLiteral("ana")));
    const QString certificate =
        RegisterEngines::fileToAttach(*m_dir, QStringLiteral("cert.pdf"), "%PDF-1.4");
    const auto attached = stones->attach(s.number, certificate, QStringLiteral("ana"));
    QVERIFY(attached);
    // Deletes the stored copy behind the register's back. Its listing stays.
    QVERIFY(QFile::remove(stones->attachmentPath(*attached)));

    const auto stored = stones->get(s.number);
    QVERIFY(stored);
    QCOMPARE(stored->attachments.size(), 1);
    // The attachment is still listed but shows as unavailable.
    QVERIFY(!stones->attachmentAvailable(stored->attachments.first()));
    // Exported and listed all the same.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // Export still writes the listed attachment, whose original name is found in the output.
    QVERIFY(stones->exportTo(buffer, ExchangeFormat::JsonLines));
    QVERIFY(buffer.data().contains("cert.pdf"));
    // Attaching the file again brings the copy back.
    QVERIFY(stones->attach(s.number, certificate, QStringLiteral("ana")));
    QVERIFY(stones->attachmentAvailable(*attached));
}

void tst_StoneRegisterContract::attachmentNamesCannotLeaveTheFolder()
{
    const auto stones = openRegister();
    QVERIFY2(stones->isOpen(), qPrintable(stones->lastError()));
    // A parent path, an absolute path, an empty name, and ABC.jpg, which is not of the form attach
    // gives (a lower-case hex hash with an extension). None of them may yield a path.
    for (const char* name : {"../records.sqlite", "/etc/passwd", "", "ABC.jpg"}) {
        // The name under test goes in the attachment's first field, with x in the second.
        const StoneAttachment attachment{QString::fromLatin1(name), QStringLiteral("x")};
        QVERIFY2(stones->attachmentPath(attachment).isEmpty(), name);
        QVERIFY(!stones->attachmentAvailable(attachment));
    }
}

void tst_StoneRegisterContract::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<StoneFilter>("filter");
    QTest::addColumn<QStringList>("numbers");

    // Turns a list of C strings into a QStringList, to keep the rows short.
    const auto list = [](std::initializer_list<const char*> numbers) {
        QStringList result;
        for (const char* number : numbers)
            result << QString::fromLatin1(number);
        return result;
    };
    // With no text and no filter, every stone comes back, in number order.
    QTest::newRow("everything") << QString() << StoneFilter{}
                                << list({"A-1", "A-2", "A-3", "A-4", "B-1", "C-1", "C-2", "C-3"});
    QTest::newRow("species word") << "sapphire" << StoneFilter{} << list({"A-1", "A-3"});
    // Text matches the start of a word, in any case.
    QTest::newRow("word beginning, any case") << "SAPP" << StoneFilter{} << list({"A-1", "A-3"});
    // Accents are folded, so creme finds crème.
    QTest::newRow("accents ignored") << "creme" << StoneFilter{} << list({"A-4"});
    // Every word must match: A-3 is a sapphire but not blue.
    QTest::newRow("all words") << "sapphire blue" << StoneFilter{} << list({"A-1"});
    QTest::newRow("comments") << "culet" << StoneFilter{} << list({"A-2"});
    // Numbers are searchable text.
    QTest::newRow("number") << "B-1" << StoneFilter{} << list({"B-1"});
    // A treatment is found by its key.
    QTest::newRow("treatment key") << "heated" << StoneFilter{} << list({"A-1"});
    QTest::newRow("no match") << "emerald" << StoneFilter{} << QStringList();
    // A leading quote is taken as text and does not change the match.
    QTest::newRow("quotes are text") << "\"sapphire" << StoneFilter{} << list({"A-1", "A-3"});
    // OR is a word like any other, and no stone has it, so nothing matches.
    QTest::newRow("operators are text") << "sapphire OR ruby" << StoneFilter{} << QStringList();

    StoneFilter species;
    species.species = QStringLiteral("ruby");
    // The species filter is equality in any case: Ruby and RUBY match, Ruby spinel does not.
    QTest::newRow("species, any case") << QString() << species << list({"A-2", "B-1"});
    StoneFilter round;
    round.shape = ShapeType::Round;
    QTest::newRow("shape") << QString() << round << list({"A-2", "A-4"});
    StoneFilter heavy;
    heavy.minWeightMct = 1000;
    heavy.maxWeightMct = 2500;
    // Both ends count: 1000 and 2500 are in, and 2501 is out.
    QTest::newRow("weight range, ends included") << QString() << heavy << list({"A-1", "A-3"});
    StoneFilter heated;
    heated.treatment = Treatment::Heated;
    QTest::newRow("treatment") << QString() << heated << list({"A-1"});
    StoneFilter june;
    june.createdFrom = QDate(2026, 6, 1);
    june.createdTo = QDate(2026, 6, 30);
    // The first and last days of the range are included. A-1 is a day before it and A-4 a day
    // after.
    QTest::newRow("date range, both days included") << QString() << june << list({"A-2", "A-3"});
    QTest::newRow("text and filter") << "sapphire" << june << list({"A-3"});
    StoneFilter fromJune;
    fromJune.createdFrom = QDate(2026, 6, 1);
    QTest::newRow("text and a date range open at its end")
        << "sapphire" << fromJune << list({"A-3"});
    StoneFilter noStones;
    noStones.createdFrom = QDate(2025, 1, 1);
    noStones.createdTo = QDate(2025, 1, 31);
    QTest::newRow("text and a date range without stones")
        << "sapphire" << noStones << QStringList();
    QTest::newRow("text and species, any case") << "culet" << species << list({"A-2"});
    // C-3's species contains ruby but does not equal it, so the filter drops it even though the
    // text matches.
    QTest::newRow("species must equal, not contain") << "ruby" << species << list({"A-2", "B-1"});
    QTest::newRow("text and another species") << "sapphire" << species << QStringList();
    StoneFilter rubyOverHalf = species;
    rubyOverHalf.minWeightMct = 500;
    // The minimum of 500 mct drops B-1, at 100 mct.
    QTest::newRow("text, species and weight") << "ruby" << rubyOverHalf << list({"A-2"});
    StoneFilter lapis;
    lapis.species = QStringLiteral("lapis LAZULI");
    // A species of two words is matched in any case. A-1 is blue too, but it is a sapphire.
    QTest::newRow("species of two words") << "blue" << lapis << list({"C-1"});
    StoneFilter symbol;
    symbol.species = QStringLiteral("Spinel (red)");
    // Brackets in the species are matched literally.
    QTest::newRow("species with brackets") << "spinel" << symbol << list({"C-2"});
}

void tst_StoneRegisterContract::search()
{
    QFETCH(QString, text);
    QFETCH(StoneFilter, filter);
    QFETCH(QStringList, numbers);

    // Times at noon UTC: the date range is in local dates, and no zone moves noon a day.
    QList<Stone> stones{
        stone("A-1", "Sapphire", ShapeType::Oval, 1000, Treatment::Heated, "blue",
              "2026-05-31T12:00:00Z"),
        stone("A-2", "Ruby", ShapeType::Round, 900, Treatment::NoneIndicated, "red",
              "2026-06-01T12:00:00Z", "window at culet"),
        stone("A-3", "Sapphire", ShapeType::Cushion, 2500, std::nullopt, "yellow",
              "2026-06-30T12:00:00Z"),
        stone("A-4", "Opal", ShapeType::Round, 2501, std::nullopt, "crème white",
              "2026-07-01T12:00:00Z"),
        stone("B-1", "RUBY", ShapeType::Pear, 100, std::nullopt, "", "2026-01-01T12:00:00Z"),
        stone("C-1", "Lapis lazuli", ShapeType::Pear, 50, std::nullopt, "blue",
              "2025-12-01T12:00:00Z"),
        stone("C-2", "Spinel (red)", ShapeType::Pear, 60, std::nullopt, "", "2025-12-02T12:00:00Z"),
        stone("C-3", "Ruby spinel", ShapeType::Pear, 70, std::nullopt, "", "2025-12-03T12:00:00Z"),
    };
    const auto reg = openRegister();
    QVERIFY2(reg->isOpen(), qPrintable(reg->lastError()));
    QVERIFY2(reg->addAll(stones, QStringLiteral("ana")), qPrintable(reg->lastError()));

    StoneQuery query;
    query.text = text;
    query.filter = filter;
    // The results must come in number order, and the count must agree with them.
    QCOMPARE(numbersOf(reg->search(query, 0, 100)), numbers);
    QCOMPARE(reg->count(query), numbers.size());
    // countUpTo stops at its limit: 8 matches give 2, and none give 0.
    QCOMPARE(reg->countUpTo(query, 2), std::min<qsizetype>(2, numbers.size()));
}

void tst_StoneRegisterContract::searchPagesInOrder()
{
    const auto reg = openRegister();
    QVERIFY2(reg->isOpen(), qPrintable(reg->lastError()));
    QList<Stone> stones;
    for (int i = 0; i < 30; ++i) {
        Stone s;
        s.species = i % 2 ? QStringLiteral("Spinel") : QStringLiteral("Garnet");
        // 7 and 30 share no factor, so (i × 7) % 30 takes each of 0 to 29 once. For example, i = 5
        // gives 35 % 30 = 5, a weight of 1005. The weights are 1000 to 1029 mct, all different.
        s.estimatedWeightMct = 1000 + (i * 7) % 30;
        stones << s;
    }
    QVERIFY(reg->addAll(stones, QStringLiteral("ana")));
    StoneQuery query;
    query.sortBy = StoneColumn::Weight;
    query.descending = true;
    QList<StoneRow> all = reg->search(query, 0, 100);
    QCOMPARE(all.size(), 30);
    for (int i = 1; i < all.size(); ++i)
        QVERIFY(all.at(i - 1).weightMct >= all.at(i).weightMct);
    // These stones have only estimated weights, so the heaviest row is not marked weighed.
    QVERIFY(!all.first().weighed);
    // Paging by offset gives the same rows as a slice of the full list, and an offset at the end
    // gives nothing.
    QCOMPARE(reg->search(query, 10, 5), all.mid(10, 5));
    QVERIFY(reg->search(query, 30, 5).isEmpty());
    query.sortBy = StoneColumn::Species;
    query.descending = false;
    const QList<StoneRow> bySpecies = reg->search(query, 0, 100);
    // Sorting by species ascending puts the Garnets first and the Spinels last.
    QCOMPARE(bySpecies.first().species, QStringLiteral("Garnet"));
    QCOMPARE(bySpecies.last().species, QStringLiteral("Spinel"));
}

void tst_StoneRegisterContract::searchAfterGoesOnInEveryOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("text");
    for (int column = 0; column < stoneColumnCount; ++column) {
        for (bool descending : {false, true}) {
            // The row name is the column's index followed by up or down.
            const QByteArray name = QByteArray::number(column) + (descending ? " down" : " up");
            QTest::newRow(name.constData()) << column << descending << QString();
        }
    }
    // Two rows add text to the sort, so searchAfter has to continue inside a filtered set.
    QTest::newRow("weight up, text") << int(StoneColumn::Weight) << false << "garnet";
    QTest::newRow("variety down, text") << int(StoneColumn::Variety) << true << "spinel";
}

void tst_StoneRegisterContract::searchAfterGoesOnInEveryOrder()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QString, text);

    // Equal keys and empty ones (no variety, no weight, no shape) in runs across the pages.
    const auto reg = openRegister();
    QVERIFY2(reg->isOpen(), qPrintable(reg->lastError()));
    QList<Stone> stones;
    for (int i = 0; i < 40; ++i) {
        Stone s;
        // Lower-case garnet on every third stone, 14 of 40. The species sort has to mix cases.
        s.species = i % 3 ? QStringLiteral("Spinel") : QStringLiteral("garnet");
        // Variety on every fourth stone only, from three values. Empty varieties run across pages.
        if (i % 4 == 0)
            s.variety = QStringLiteral("Variety %1").arg(i % 3);
        // Weights on four of every five stones, only 1000 to 1003 mct, so long runs of equal keys.
        if (i % 5)
            s.estimatedWeightMct = 1000 + (i * 7) % 4;
        // Shape only on odd stones, one of three values.
        if (i % 2)
            s.shape = ShapeType(i % 3);
        s.colour = i % 6 ? QStringLiteral("blue") : QString();
        // Three created days at noon, equal dates in runs.
        s.created = QDateTime(QDate(2026, 1, 1 + i % 3), QTime(12, 0), Qt::UTC);
        stones << s;
    }
    QVERIFY(reg->addAll(stones, QStringLiteral("ana")));
    StoneQuery query;
    query.text = text;
    query.sortBy = StoneColumn(column);
    query.descending = descending;
    const QList<StoneRow> all = reg->search(query, 0, 100);
    // More than six rows means the walk below spans at least three pages of three. The garnet text
    // keeps 14 rows.
    QVERIFY(all.size() > 6);
    QList<StoneRow> walked = reg->search(query, 0, 3);
    while (walked.size() < all.size()) {
        const QList<StoneRow> page = reg->searchAfter(query, walked.last(), 3);
        QVERIFY2(!page.isEmpty(), qPrintable(QStringLiteral("stuck after %1").arg(walked.size())));
        walked += page;
    }
    QCOMPARE(numbersOf(walked), numbersOf(all));
    // Past the last row there is nothing more.
    QVERIFY(reg->searchAfter(query, all.last(), 3).isEmpty());
}

void tst_StoneRegisterContract::countsFollowEveryWriter()
{
    // Counts of words are kept between searches; a stone added here or through another
    // connection (gemcalc beside the window) is counted at once.
    const auto window = openRegister();
    const auto other = openRegister();
    QVERIFY(window->isOpen());
    QVERIFY(other->isOpen());
    StoneQuery topaz;
    topaz.text = QStringLiteral("topaz");
    // No stone yet, and a count kept from this first search.
    QCOMPARE(window->countUpTo(topaz, 5), 0);
    Stone stone;
    stone.species = QStringLiteral("Topaz");
    QVERIFY(window->add(stone, QStringLiteral("ana")));
    QCOMPARE(window->countUpTo(topaz, 5), 1);
    for (int i = 0; i < 6; ++i) {
        Stone more;
        more.species = QStringLiteral("Topaz");
        // Six more are added through the other connection, which the window's kept counts must
        // notice.
        QVERIFY(other->add(more, QStringLiteral("ben")));
    }
    // countUpTo stops at its limit of 5 though 7 match. The full count is 7, and a limit of 6
    // gives 6.
    QCOMPARE(window->countUpTo(topaz, 5), 5);
    QCOMPARE(window->count(topaz), 7);
    QCOMPARE(window->countUpTo(topaz, 6), 6);
    QCOMPARE(window->search(topaz, 0, 10).size(), 7);
}

void tst_StoneRegisterContract::exportImportRoundTrip_data()
{
    QTest::addColumn<ExchangeFormat>("format");
    QTest::newRow("csv") << ExchangeFormat::Csv;
    QTest::newRow("json lines") << ExchangeFormat::JsonLines;
}

void tst_StoneRegisterContract::exportImportRoundTrip()
{
    QFETCH(ExchangeFormat, format);
    const auto source = openRegister();
    QVERIFY2(source->isOpen(), qPrintable(source->lastError()));
    QList<Stone> given{everyFieldStone(), Stone()};
    // A quote, a comma and a CR LF line end, all of which the exchange file must carry through
    // unchanged.
    given[1].comments = QStringLiteral("\"quoted\", with comma\r\nand a CR LF");
    QVERIFY(source->addAll(given, QStringLiteral("ana")));

    QBuffer file;
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(source->exportTo(file, format));
    // The buffer keeps its data when closed, so it can be reopened for reading by the second
    // register.
    file.close();

    const auto target = openRegister(QStringLiteral("other"));
    QVERIFY2(target->isOpen(), qPrintable(target->lastError()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ImportResult result = target->importFrom(file, format, QStringLiteral("cy"));
    // No row was unreadable and there was no error: both stones came in.
    QCOMPARE(result.unreadable, QStringList());
    QCOMPARE(result.error, QString());
    QCOMPARE(result.imported, 2);
    for (const Stone& stone : given)
        QCOMPARE(*target->get(stone.number), stone); // every field, numbers and times too

    // A second import of the same file takes nothing: every number is in the register.
    QVERIFY(file.seek(0));
    const ImportResult again = target->importFrom(file, format, QStringLiteral("cy"));
    QCOMPARE(again.imported, 0);
    // Both rows are reported unreadable because their numbers are taken, and nothing is imported.
    QCOMPARE(again.unreadable.size(), 2);

    // Only the named ones.
    QBuffer one;
    QVERIFY(one.open(QIODevice::WriteOnly));
    // The export is limited to the listed numbers: the second stone's number is in the output and
    // the first's is not.
    QVERIFY(source->exportTo(one, format, {given[1].number}));
    QVERIFY(one.data().contains(given[1].number.toUtf8()));
    QVERIFY(!one.data().contains(given[0].number.toUtf8()));
}

QTEST_GUILESS_MAIN(tst_StoneRegisterContract)
#include "tst_StoneRegisterContract.moc"
