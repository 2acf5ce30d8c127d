#include "core/register/ProgressDevice.h"
#include "core/register/RegisterClient.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneExchange.h"

#include "StoneFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Counts the turns of the event loop of the test's (the window's) thread while it waits.
struct LoopTurns
{
    LoopTurns()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++turns; });
        timer.start();
    }
    QTimer timer;
    int turns = 0;
};

Stone plainStone(int i)
{
    Stone stone;
    stone.species = i % 2 ? QStringLiteral("Corundum") : QStringLiteral("Beryl");
    stone.colour = QStringLiteral("blue %1").arg(i % 97);
    stone.shape = ShapeType::Oval;
    stone.scaleWeightMct = 500 + i % 4000;
    return stone;
}

QString writeCsv(const QTemporaryDir& dir, int stones)
{
    QFile file(dir.filePath(QStringLiteral("stones.csv")));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = StoneExchange::csvHeader();
    for (int i = 0; i < stones; ++i)
        text += StoneExchange::csvLine(plainStone(i));
    file.write(text);
    return file.fileName();
}

// Opens the client's register and waits for the worker's answer: whether it opened.
bool opens(RegisterClient& client, const QString& location)
{
    QSignalSpy opened(&client, &RegisterClient::opened);
    client.open(location);
    return opened.wait(10000) && opened.first().at(0).toBool();
}

} // namespace

class TestRegisterClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeImportAndSearchLeaveTheLoopTurning();
    void cancelledExportLeavesNoFile();
    void cancelledImportAddsNothing_data();
    void cancelledImportAddsNothing();
    void changeByAnotherConnectionIsAnnounced();
    void readOfAClosedRegisterFails();
    void stonesPrefixAndAttachmentsAnswerAsValues();
    void refusedChangesCarryTheRegistersProblem();
};

// 100,000 stones through the CSV import, then searches over them: every call returns at once
// and the thread that called keeps turning its events until the answer comes. (How long the
// thread is held at most, over a million stones, is measured in bench_register.)
void TestRegisterClient::largeImportAndSearchLeaveTheLoopTurning()
{
    constexpr int stones = 100000;
    QTemporaryDir dir;
    const QString csv = writeCsv(dir, stones);
    QVERIFY(!csv.isEmpty());
    RegisterClient client;
    QVERIFY(opens(client, dir.filePath(QStringLiteral("register.sqlite"))));

    QSignalSpy imported(&client, &RegisterClient::imported);
    QSignalSpy progress(&client, &RegisterClient::progress);
    LoopTurns loop;
    const RegisterClient::Request request =
        client.importFile(csv, ExchangeFormat::Csv, QStringLiteral("Åsa"));
    QVERIFY(imported.isEmpty()); // queued, not done
    QVERIFY(imported.wait(120000));
    QCOMPARE(imported.first().at(0).value<RegisterClient::Request>(), request);
    const auto result = imported.first().at(1).value<ImportResult>();
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.imported, stones);
    QVERIFY(progress.size() > 5);
    QCOMPARE(progress.last().at(1).toInt(), 100);
    // The import takes seconds; a loop frozen meanwhile would have turned once or twice.
    QVERIFY2(loop.turns > 20, qPrintable(QString::number(loop.turns)));

    QSignalSpy counted(&client, &RegisterClient::counted);
    QSignalSpy rows(&client, &RegisterClient::rowsArrived);
    StoneQuery query;
    query.text = QStringLiteral("blue 42");
    query.sortBy = StoneColumn::Weight;
    client.count(query, stones + 1);
    client.search(query, 0, 256);
    QVERIFY(counted.isEmpty() && rows.isEmpty());
    QVERIFY(rows.wait(60000));
    QCOMPARE(counted.size(), 1);
    const int found = counted.first().at(1).toInt();
    QCOMPARE(found, stones / 97 + (42 < stones % 97 ? 1 : 0));
    const auto page = rows.first().at(1).value<QList<StoneRow>>();
    QCOMPARE(page.size(), std::min(found, 256));
    QVERIFY(std::is_sorted(page.cbegin(), page.cend(), [](const StoneRow& a, const StoneRow& b) {
        return a.weightMct < b.weightMct;
    }));

    // A word every stone has, counted to the end and sorted: the longest read there is, and
    // the loop turns throughout.
    LoopTurns searching;
    query.text = QStringLiteral("blue");
    client.count(query, stones + 1);
    client.search(query, stones - 256, 256);
    QVERIFY(rows.wait(60000));
    QCOMPARE(counted.last().at(1).toInt(), stones);
    QCOMPARE(rows.last().at(1).value<QList<StoneRow>>().size(), 256);
    QVERIFY2(searching.turns > 0, qPrintable(QString::number(searching.turns)));
}

void TestRegisterClient::cancelledImportAddsNothing_data()
{
    // The import reads the file twice (numbered lines, then the others): a cancel in either
    // reading ends it with nothing added. Once the second reading's cancel read as the file's
    // end and the stones read before it were kept.
    QTest::addColumn<int>("atPercent");
    QTest::newRow("first reading") << 40;
    QTest::newRow("second reading") << 100;
}

void TestRegisterClient::cancelledImportAddsNothing()
{
    QFETCH(int, atPercent);
    QTemporaryDir dir;
    QFile file(writeCsv(dir, 3000));
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto stones = RegisterFactory::open(dir.filePath(QStringLiteral("register.sqlite"))).stones;
    const auto cancelled = std::make_shared<std::atomic_bool>(false);
    ProgressDevice device(file, cancelled, [&](int percent) {
        if (percent >= atPercent)
            *cancelled = true;
    });
    QVERIFY(device.open(QIODevice::ReadOnly));
    const ImportResult result =
        stones->importFrom(device, ExchangeFormat::Csv, QStringLiteral("ana"));
    QCOMPARE(result.imported, 0);
    QVERIFY2(result.error.contains(QStringLiteral("cancelled")), qPrintable(result.error));
    QCOMPARE(stones->count({}), 0);
}

void TestRegisterClient::cancelledExportLeavesNoFile()
{
    QTemporaryDir dir;
    RegisterClient client;
    QVERIFY(opens(client, dir.filePath(QStringLiteral("register.sqlite"))));
    {
        auto direct = RegisterFactory::open(dir.filePath(QStringLiteral("register.sqlite")));
        QList<Stone> stones;
        for (int i = 0; i < 5000; ++i)
            stones << plainStone(i);
        QVERIFY(direct.stones->addAll(stones, QStringLiteral("Åsa")));
    }
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QSignalSpy failed(&client, &RegisterClient::failed);
    QSignalSpy exported(&client, &RegisterClient::exported);
    RegisterClient::Request request = 0;
    connect(&client, &RegisterClient::progress, &client,
            [&](RegisterClient::Request r, int) { client.cancel(r); });
    request = client.exportFile(path, ExchangeFormat::Csv, {});
    QVERIFY(failed.wait(30000));
    QCOMPARE(failed.first().at(0).value<RegisterClient::Request>(), request);
    QVERIFY(failed.first().at(2).toBool());
    QVERIFY(exported.isEmpty());
    QVERIFY(!QFile::exists(path));

    // Without cancelling: the whole file.
    disconnect(&client, &RegisterClient::progress, &client, nullptr);
    client.exportFile(path, ExchangeFormat::JsonLines, {});
    QVERIFY(exported.wait(30000));
    QCOMPARE(exported.first().at(1).toInt(), 5000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 5000);
}

// Two windows (here two connections, as two processes would have) on one file: a change made
// through either is announced to both within a second.
void TestRegisterClient::changeByAnotherConnectionIsAnnounced()
{
    QTemporaryDir dir;
    const QString location = dir.filePath(QStringLiteral("register.sqlite"));
    RegisterClient first;
    RegisterClient second;
    for (RegisterClient* client : {&first, &second})
        QVERIFY(opens(*client, location));
    QSignalSpy firstChanged(&first, &RegisterClient::changed);
    QSignalSpy secondChanged(&second, &RegisterClient::changed);
    // Quiet while nothing changes.
    QTest::qWait(800);
    QVERIFY(firstChanged.isEmpty() && secondChanged.isEmpty());

    QSignalSpy added(&first, &RegisterClient::stoneAdded);
    first.add(everyFieldStone(), QStringLiteral("Åsa"));
    QVERIFY(added.wait(5000));
    // The worker looks every defaultPollMs; the bound here is only how long a loaded machine
    // may take to get there.
    QVERIFY(secondChanged.wait(10000));
    QVERIFY(!firstChanged.isEmpty());

    // A third party: a register opened directly on the file, as another program would.
    firstChanged.clear();
    secondChanged.clear();
    auto other = RegisterFactory::open(location);
    Stone stone = plainStone(1);
    QVERIFY(other.stones->add(stone, QStringLiteral("Bo")));
    QVERIFY(firstChanged.wait(10000));
    QVERIFY(secondChanged.size() == 1 || secondChanged.wait(10000));
}

void TestRegisterClient::readOfAClosedRegisterFails()
{
    QTemporaryDir dir;
    RegisterClient client;
    QSignalSpy opened(&client, &RegisterClient::opened);
    client.open(QStringLiteral("postgresql://lab/stones"));
    QVERIFY(opened.wait(10000));
    QVERIFY(!opened.first().at(0).toBool());
    QSignalSpy failed(&client, &RegisterClient::failed);
    QSignalSpy counted(&client, &RegisterClient::counted);
    QSignalSpy rows(&client, &RegisterClient::rowsArrived);
    QSignalSpy stones(&client, &RegisterClient::stonesArrived);
    client.count(StoneQuery(), 100);
    client.search(StoneQuery(), 0, 100);
    const RegisterClient::Request many = client.getAll({QStringLiteral("2026-000001")});
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 3, 5000);
    QVERIFY(counted.isEmpty() && rows.isEmpty() && stones.isEmpty());
    QCOMPARE(failed.last().at(0).value<RegisterClient::Request>(), many);
    QVERIFY(!failed.last().at(1).toString().isEmpty());
}

// What the Stones tool asks besides the list and the form: each answer comes back as a value to
// the request that asked, and the change it made is announced.
void TestRegisterClient::stonesPrefixAndAttachmentsAnswerAsValues()
{
    QTemporaryDir dir;
    const QString location = dir.filePath(QStringLiteral("register.sqlite"));
    RegisterClient client;
    // Set before the register is opened: it holds for the one opened after.
    client.setAttachmentLimit(1024);
    QVERIFY(opens(client, location));

    QSignalSpy prefix(&client, &RegisterClient::prefixAnswered);
    QSignalSpy changed(&client, &RegisterClient::changed);
    const RegisterClient::Request setting = client.setNumberPrefix(QStringLiteral("LAB/7"));
    QVERIFY(prefix.wait(5000));
    QCOMPARE(prefix.first().at(0).value<RegisterClient::Request>(), setting);
    QVERIFY(prefix.first().at(1).value<RegisterResult>().ok());
    QCOMPARE(prefix.first().at(2).toString(), QStringLiteral("LAB/7"));
    QVERIFY(changed.size() == 1 || changed.wait(1000));

    QSignalSpy added(&client, &RegisterClient::stoneAdded);
    for (int i = 0; i < 3; ++i)
        client.add(plainStone(i), QStringLiteral("Åsa"));
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 3, 5000);
    QStringList numbers;
    for (const QList<QVariant>& answer : std::as_const(added))
        numbers << answer.at(1).value<Stone>().number;
    QCOMPARE(numbers.first(), QStringLiteral("LAB/7-000001"));

    // In the order asked, a number no longer there left out.
    QSignalSpy stones(&client, &RegisterClient::stonesArrived);
    const RegisterClient::Request reading =
        client.getAll({numbers.at(2), QStringLiteral("LAB/7-000099"), numbers.at(0)});
    QVERIFY(stones.wait(5000));
    QCOMPARE(stones.first().at(0).value<RegisterClient::Request>(), reading);
    const QList<Stone> read = stones.first().at(1).value<QList<Stone>>();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).number, numbers.at(2));
    QCOMPARE(read.at(1).number, numbers.at(0));
    QCOMPARE(read.at(1).colour, plainStone(0).colour);

    // One file kept, one over the limit refused with the register's reason; the kept one's copy
    // is where the register says.
    const QString small = dir.filePath(QStringLiteral("small.pdf"));
    const QString large = dir.filePath(QStringLiteral("large.tif"));
    for (const auto& [path, size] : {std::pair{small, 100}, std::pair{large, 4096}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    QSignalSpy attached(&client, &RegisterClient::attachedFiles);
    changed.clear();
    client.attach(numbers.at(1), {large, small}, QStringLiteral("Åsa"));
    QVERIFY(attached.wait(5000));
    const AttachAnswer answer = attached.first().at(1).value<AttachAnswer>();
    QCOMPARE(answer.kept.size(), 1);
    QCOMPARE(answer.kept.first().originalName, QStringLiteral("small.pdf"));
    QCOMPARE(answer.refused.size(), 1);
    QCOMPARE(answer.refused.first().path, large);
    QVERIFY2(answer.refused.first().why.message.contains(QStringLiteral("the most a stone keeps")),
             qPrintable(answer.refused.first().why.message));
    QVERIFY(changed.size() == 1 || changed.wait(1000));

    QSignalSpy detached(&client, &RegisterClient::detached);
    client.detach(numbers.at(1), answer.kept.first().storedName, QStringLiteral("Åsa"));
    QVERIFY(detached.wait(5000));
    QVERIFY(detached.first().at(1).value<RegisterResult>().ok());
    const auto direct = RegisterFactory::open(location);
    QVERIFY(direct.stones->get(numbers.at(1))->attachments.isEmpty());
}

// A change the register refuses is an answer with its typed problem, not a silence: a prefix
// that cannot be one, an attachment the stone does not have, a stone that is not there.
void TestRegisterClient::refusedChangesCarryTheRegistersProblem()
{
    QTemporaryDir dir;
    RegisterClient client;
    QVERIFY(opens(client, dir.filePath(QStringLiteral("register.sqlite"))));
    QSignalSpy prefix(&client, &RegisterClient::prefixAnswered);
    client.numberPrefix();
    QVERIFY(prefix.wait(5000));
    QVERIFY(prefix.first().at(1).value<RegisterResult>().ok());
    const QString held = prefix.first().at(2).toString();
    QVERIFY(!held.isEmpty());
    client.setNumberPrefix(QStringLiteral("lab 7"));
    QVERIFY(prefix.wait(5000));
    QCOMPARE(prefix.last().at(1).value<RegisterResult>().problem, RegisterProblem::Refused);
    QCOMPARE(prefix.last().at(2).toString(), held);

    QSignalSpy added(&client, &RegisterClient::stoneAdded);
    client.add(plainStone(1), QStringLiteral("Bo"));
    QVERIFY(added.wait(5000));
    const QString number = added.first().at(1).value<Stone>().number;
    QSignalSpy detached(&client, &RegisterClient::detached);
    client.detach(number, QStringLiteral("0123abcd.pdf"), QStringLiteral("Bo"));
    QVERIFY(detached.wait(5000));
    const RegisterResult result = detached.first().at(1).value<RegisterResult>();
    QVERIFY(!result.ok());
    QVERIFY(!result.message.isEmpty());

    const QString file = dir.filePath(QStringLiteral("photo.png"));
    QFile photo(file);
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write("png");
    photo.close();
    QSignalSpy attached(&client, &RegisterClient::attachedFiles);
    client.attach(QStringLiteral("1999-000001"), {file}, QStringLiteral("Bo"));
    QVERIFY(attached.wait(5000));
    const AttachAnswer answer = attached.first().at(1).value<AttachAnswer>();
    QVERIFY(answer.kept.isEmpty());
    QCOMPARE(answer.refused.size(), 1);
    QCOMPARE(answer.refused.first().why.problem, RegisterProblem::NotFound);
}

QTEST_GUILESS_MAIN(TestRegisterClient)
#include "tst_RegisterClient.moc"
