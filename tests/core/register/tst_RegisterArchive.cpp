// The register archive on every engine: a register restored from it into an empty one is the
// same register (stones with versions and times, history rows, attached files, number counters),
// and an archive that is cut short or damaged anywhere is refused with the register unchanged.
#include "RegisterEngines.h"
#include "StoneFixtures.h"
#include "core/register/RegisterArchive.h"
#include "core/register/RegisterFactory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

namespace {

QByteArray archiveOf(StoneRegister& stones)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!stones.exportTo(buffer, ExchangeFormat::Archive))
        qWarning().noquote() << stones.lastError();
    return buffer.data();
}

ImportResult restore(StoneRegister& stones, const QByteArray& archive)
{
    QBuffer buffer;
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    return stones.importFrom(buffer, ExchangeFormat::Archive, QStringLiteral("restorer"));
}

QList<Stone> everyStone(StoneRegister& stones)
{
    QList<Stone> all;
    stones.forEach({}, [&](const Stone& stone) {
        all << stone;
        return true;
    });
    return all;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The byte offset just after the head line of the first record of that kind.
qsizetype bodyOf(const QByteArray& archive, const QByteArray& kind)
{
    const qsizetype at = archive.indexOf('\n' + kind + ' ');
    return at < 0 ? -1 : archive.indexOf('\n', at + 1) + 1;
}

} // namespace

class tst_RegisterArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void restoreGivesTheSameRegister();
    void onlyAnEmptyRegisterIsRestoredInto();
    void damagedArchiveChangesNothing_data();
    void damagedArchiveChangesNothing();

private:
    std::unique_ptr<StoneRegister> openRegister(const QString& name)
    {
        QFETCH_GLOBAL(QString, engine);
        return RegisterFactory::open(RegisterEngines::location(engine, *m_dir, name)).stones;
    }
    // A register of four stones in the folder: one edited with a photo, one sharing that photo
    // and carrying a certificate (and an edit undone), one whose file went missing before the
    // archive was made, one numbered under another prefix. Kept in m_source.
    QByteArray sourceArchive(const QString& location, const QTemporaryDir& dir);
    QString attachmentFolder(const QString& name) const
    {
        return m_dir->filePath(name + QStringLiteral(".sqlite-attachments"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoneRegister> m_source;
};

void tst_RegisterArchive::initTestCase_data()
{
    RegisterEngines::addRows();
}

void tst_RegisterArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QByteArray tst_RegisterArchive::sourceArchive(const QString& location, const QTemporaryDir& dir)
{
    m_source = RegisterFactory::open(location).stones;
    StoneRegister& source = *m_source;
    if (!source.setNumberPrefix(QStringLiteral("LAB")))
        return {};
    Stone first = everyFieldStone();
    first.attachments.clear();
    Stone second;
    second.species = QStringLiteral("Beryl");
    Stone third;
    third.species = QStringLiteral("Spinel");
    if (!source.add(first, QStringLiteral("ann")) || !source.add(second, QStringLiteral("bo")) ||
        !source.add(third, QStringLiteral("ann")))
        return {};
    const QString photo =
        RegisterEngines::fileToAttach(dir, QStringLiteral("photo.jpg"), "photo bytes");
    const QString paper =
        RegisterEngines::fileToAttach(dir, QStringLiteral("paper.pdf"), QByteArray(300000, 'p'));
    const QString gone = RegisterEngines::fileToAttach(dir, QStringLiteral("gone.png"), "x");
    const auto lost = source.attach(third.number, gone, QStringLiteral("ann"));
    if (!source.attach(first.number, photo, QStringLiteral("ann")) ||
        !source.attach(second.number, photo, QStringLiteral("bo")) ||
        !source.attach(second.number, paper, QStringLiteral("bo")) || !lost)
        return {};
    QFile::remove(source.attachmentPath(*lost));
    second = *source.get(second.number);
    second.colour = QStringLiteral("blue");
    if (!source.update(second, QStringLiteral("bo")))
        return {};
    const auto blue = source.lastUndoable(QStringLiteral("bo"));
    if (!blue || !source.undo(blue->id, QStringLiteral("bo")))
        return {};
    first = *source.get(first.number);
    first.colour = QStringLiteral("deep red");
    first.comments = QStringLiteral("recut");
    if (!source.update(first, QStringLiteral("cy")))
        return {};
    // Numbers issued beyond the stones held: the counter goes with the archive.
    Stone other;
    other.number = QStringLiteral("OLD-000040");
    if (!source.add(other, QStringLiteral("ann")))
        return {};
    return archiveOf(source);
}

void tst_RegisterArchive::restoreGivesTheSameRegister()
{
    QFETCH_GLOBAL(QString, engine);
    const QByteArray archive =
        sourceArchive(RegisterEngines::location(engine, *m_dir, QStringLiteral("source")), *m_dir);
    QVERIFY(!archive.isEmpty());
    const auto target = openRegister(QStringLiteral("target"));
    const ImportResult result = restore(*target, archive);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.imported, 4);

    const QList<Stone> stones = everyStone(*m_source);
    QCOMPARE(everyStone(*target), stones);
    // Change sets are given the target's ids: each row's set is the same action of the same
    // person at the same time, and an undo still names the set it reversed.
    QHash<qint64, qint64> setIds;
    QList<ChangeSet> undos;
    for (const Stone& stone : stones) {
        const QList<StoneChange> was = m_source->history(stone.number);
        QList<StoneChange> now = target->history(stone.number);
        QCOMPARE(now.size(), was.size());
        for (qsizetype i = 0; i < now.size(); ++i) {
            const auto set = target->changeSet(now.at(i).changeSet);
            const auto wasSet = m_source->changeSet(was.at(i).changeSet);
            QVERIFY(set && wasSet);
            QCOMPARE(set->who, wasSet->who);
            QCOMPARE(set->when, wasSet->when);
            QCOMPARE(set->action, wasSet->action);
            QCOMPARE(set->undoneBy.has_value(), wasSet->undoneBy.has_value());
            if (wasSet->undoes)
                undos << *wasSet;
            setIds.insert(wasSet->id, set->id);
            now[i].changeSet = was.at(i).changeSet;
        }
        QCOMPARE(now, was);
        for (const StoneAttachment& attachment : stone.attachments) {
            QCOMPARE(target->attachmentAvailable(attachment),
                     m_source->attachmentAvailable(attachment));
            if (!m_source->attachmentAvailable(attachment))
                continue;
            QFile kept(target->attachmentPath(attachment));
            QFile was(m_source->attachmentPath(attachment));
            QVERIFY(kept.open(QIODevice::ReadOnly) && was.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), was.readAll());
            QCOMPARE(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
        }
    }
    QCOMPARE(undos.size(), 1);
    QCOMPARE(target->changeSet(setIds.value(undos.first().id))->undoes,
             setIds.value(*undos.first().undoes));
    QCOMPARE(filesIn(attachmentFolder(QStringLiteral("target"))).size(), 2);
    // The last edit is undone after the move as it would have been before it.
    const auto edit = target->lastUndoable(QStringLiteral("cy"));
    QVERIFY(edit);
    QCOMPARE(edit->action, ChangeSet::actionEdit);
    QVERIFY(target->undo(edit->id, QStringLiteral("cy")));
    QCOMPARE(target->get(stones.first().number)->colour, everyFieldStone().colour);
    // The undone edit is not offered again: the same set is next as in the source.
    const auto nextSet = target->lastUndoable(QStringLiteral("bo"));
    const auto wasNextSet = m_source->lastUndoable(QStringLiteral("bo"));
    QVERIFY(nextSet && wasNextSet);
    QCOMPARE(nextSet->id, setIds.value(wasNextSet->id));
    // Numbering goes on where the source's would have, under its prefix.
    QCOMPARE(target->numberPrefix(), QStringLiteral("LAB"));
    Stone next;
    QVERIFY(target->add(next, QStringLiteral("dee")));
    QCOMPARE(next.number, QStringLiteral("LAB-000004"));
    Stone old;
    QVERIFY(target->setNumberPrefix(QStringLiteral("OLD")));
    QVERIFY(target->add(old, QStringLiteral("dee")));
    QCOMPARE(old.number, QStringLiteral("OLD-000041"));
}

void tst_RegisterArchive::onlyAnEmptyRegisterIsRestoredInto()
{
    QFETCH_GLOBAL(QString, engine);
    const QByteArray archive =
        sourceArchive(RegisterEngines::location(engine, *m_dir, QStringLiteral("source")), *m_dir);
    QVERIFY(!archive.isEmpty());
    const auto target = openRegister(QStringLiteral("target"));
    Stone held;
    QVERIFY(target->add(held, QStringLiteral("dee")));
    const ImportResult result = restore(*target, archive);
    QVERIFY(result.error.contains(QStringLiteral("already holds stones")));
    QCOMPARE(result.imported, 0);
    QCOMPARE(target->count({}), 1);
    QCOMPARE(target->lastProblem(), RegisterProblem::Refused);
}

void tst_RegisterArchive::damagedArchiveChangesNothing_data()
{
    // Made once for the table, on SQLite: the archive names no engine.
    const QTemporaryDir dir;
    const QByteArray archive = sourceArchive(dir.filePath(QStringLiteral("source.sqlite")), dir);
    QVERIFY(!archive.isEmpty());
    // Every hash holds, but a history row names a change set the archive does not carry.
    const Stone first = everyStone(*m_source).first();
    QList<StoneChange> history = m_source->history(first.number);
    for (StoneChange& change : history)
        change.changeSet = 0;
    history.last().changeSet = 1000;
    QBuffer forged;
    forged.open(QIODevice::WriteOnly);
    RegisterArchive::Writer writer(forged);
    QVERIFY(writer.begin({QStringLiteral("LAB"), {}}) && writer.stone(first, history) &&
            writer.end());
    m_source.reset();
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("problem");
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = archive;
        bytes[at] = char(bytes.at(at) ^ 0x20);
        return bytes;
    };
    const qsizetype end = bodyOf(archive, "end");
    QTest::newRow("empty") << QByteArray() << "not a GemGauge register archive";
    QTest::newRow("not an archive") << QByteArray("number,created\r\n") << "not a GemGauge";
    QTest::newRow("newer version")
        << QByteArray(archive).replace("archive 1\n", "archive 2\n") << "newer version";
    QTest::newRow("cut in a file")
        << archive.left(bodyOf(archive, "file") + 5) << "ends within attached file";
    QTest::newRow("cut before the end")
        << archive.left(archive.lastIndexOf("\nend ") + 1) << "ends before its last record";
    QTest::newRow("cut in the end record") << archive.left(end + 3) << "ends before its last";
    QTest::newRow("more after the end") << archive + "x"
                                        << "more after its end";
    QTest::newRow("stone changed") << flipped(bodyOf(archive, "stone") + 12) << "does not match";
    QTest::newRow("history changed") << flipped(bodyOf(archive, "change") + 12) << "does not match";
    QTest::newRow("file changed") << flipped(bodyOf(archive, "file") + 2) << "is damaged";
    QTest::newRow("length past the file")
        << QByteArray(archive).replace(QByteArray("\nstone "), QByteArray("\nstone 9")) << "";
    // Whole records left out: every hash holds, the end's counts do not.
    const qsizetype firstStone = archive.indexOf("\nstone ");
    QTest::newRow("a stone left out")
        << archive.left(firstStone + 1) +
               archive.mid(archive.indexOf("\nstone ", firstStone + 1) + 1)
        << "other records than its end counts";
    QTest::newRow("history row of an unknown change set") << forged.data() << "does not hold";
}

void tst_RegisterArchive::damagedArchiveChangesNothing()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, problem);
    const auto target = openRegister(QStringLiteral("target"));
    const QString prefix = target->numberPrefix();
    const ImportResult result = restore(*target, damaged);
    QVERIFY2(!result.error.isEmpty(), "a damaged archive was restored");
    QVERIFY2(result.error.contains(problem), qPrintable(result.error));
    QCOMPARE(result.imported, 0);
    QCOMPARE(target->count({}), 0);
    QCOMPARE(filesIn(attachmentFolder(QStringLiteral("target"))), QStringList());
    QCOMPARE(target->numberPrefix(), prefix);
    // The counters were not moved: the first number is still the first.
    Stone first;
    QVERIFY(target->add(first, QStringLiteral("dee")));
    QCOMPARE(first.number, prefix + QStringLiteral("-000001"));
    QCOMPARE(target->history(first.number).size(), 1);
}

QTEST_GUILESS_MAIN(tst_RegisterArchive)
#include "tst_RegisterArchive.moc"
