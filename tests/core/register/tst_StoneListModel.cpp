// The Stones list over the register's worker: counts the query's stones, shows any row it is
// asked for (its page arriving), sorts through the register, follows a new query and drops the
// answers to one it no longer shows.
#include "core/register/RegisterClient.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The model once the count of its query has arrived.
bool counted(StoneListModel& model)
{
    QSignalSpy arrived(&model, &StoneListModel::counted);
    return !model.isCounting() || arrived.wait(10000);
}

// The row once its page has arrived.
const StoneRow* arrived(const StoneListModel& model, int row)
{
    if (!model.rowAt(row) && !QTest::qWaitFor([&] { return model.rowAt(row) != nullptr; }, 10000))
        return nullptr;
    return model.rowAt(row);
}

} // namespace

class tst_StoneListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showsAnyRowOfALargeList();
    void sortsThroughTheRegister();
    void followsTheQuery();
    void countsOnlyAsFarAsScrolled();
    void anAnswerToAnEarlierQueryIsDropped();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<StoneRegister> m_register;
    std::unique_ptr<RegisterClient> m_client;
    static constexpr int stoneCount = 1000; // several pages
};

void tst_StoneListModel::initTestCase()
{
    RegisterFactory::Opened opened =
        RegisterFactory::open(m_dir.filePath(QStringLiteral("register.sqlite")));
    QVERIFY2(opened.isOpen(), qPrintable(opened.message));
    m_register = std::move(opened.stones);
    QList<Stone> stones;
    for (int i = 0; i < stoneCount; ++i) {
        Stone stone;
        stone.species = i % 4 ? QStringLiteral("Spinel") : QStringLiteral("Garnet");
        stone.scaleWeightMct = 1000 + i;
        stone.shape = ShapeType::Round;
        stone.treatment = Treatment::NotDetermined;
        stones << stone;
    }
    QVERIFY(m_register->addAll(stones, QStringLiteral("ana")));
    m_client = std::make_unique<RegisterClient>();
    QSignalSpy clientOpened(m_client.get(), &RegisterClient::opened);
    m_client->open(m_dir.filePath(QStringLiteral("register.sqlite")));
    QVERIFY(clientOpened.wait(10000));
    QVERIFY(clientOpened.first().at(0).toBool());
}

void tst_StoneListModel::showsAnyRowOfALargeList()
{
    StoneListModel model(*m_client);
    QAbstractItemModelTester tester(&model);
    model.setQuery({});
    QCOMPARE(model.rowCount(), 0); // counted on the worker
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), stoneCount);
    QCOMPARE(model.columnCount(), stoneColumnCount);
    const int year = QDate::currentDate().year();
    // Far pages first, then back: pages are forgotten and fetched again as needed.
    for (int row : {999, 0, 512, 257, 3, 998}) {
        const QString number =
            QStringLiteral("%1-%2").arg(year).arg(row + 1, 6, 10, QLatin1Char('0'));
        QVERIFY(arrived(model, row));
        QCOMPARE(model.data(model.index(row, int(StoneColumn::Number))).toString(), number);
        QCOMPARE(model.data(model.index(row, 0), StoneListModel::numberRole).toString(), number);
        QCOMPARE(model.rowOfNumber(number), row);
    }
    QVERIFY(arrived(model, 10));
    QCOMPARE(model.data(model.index(10, int(StoneColumn::Weight))).toString(),
             QStringLiteral("1.010"));
    QCOMPARE(model.data(model.index(10, int(StoneColumn::Shape))).toString(),
             QStringLiteral("Round"));
    QCOMPARE(model.data(model.index(10, int(StoneColumn::Treatment))).toString(),
             QStringLiteral("Not determined"));
    QCOMPARE(model.headerData(int(StoneColumn::Weight), Qt::Horizontal).toString(),
             QStringLiteral("Weight (ct)"));
    QVERIFY(!model.rowAt(stoneCount));
}

void tst_StoneListModel::sortsThroughTheRegister()
{
    StoneListModel model(*m_client);
    model.setQuery({});
    QVERIFY(counted(model));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.sort(int(StoneColumn::Weight), Qt::DescendingOrder);
    QVERIFY(counted(model));
    QCOMPARE(reset.size(), 1);
    QVERIFY(arrived(model, 0) && arrived(model, stoneCount - 1));
    QCOMPARE(model.data(model.index(0, int(StoneColumn::Weight))).toString(),
             QStringLiteral("1.999"));
    QCOMPARE(model.data(model.index(stoneCount - 1, int(StoneColumn::Weight))).toString(),
             QStringLiteral("1.000"));
    QCOMPARE(model.query().sortBy, StoneColumn::Weight);
    QVERIFY(model.query().descending);
}

void tst_StoneListModel::followsTheQuery()
{
    StoneListModel model(*m_client);
    StoneQuery query;
    query.filter.species = QStringLiteral("Garnet");
    model.setQuery(query);
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), stoneCount / 4);
    query.text = QStringLiteral("spinel");
    model.setQuery(query);
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0, 0)).isValid());

    // A stone added elsewhere shows after a refresh.
    query = {};
    query.text = QStringLiteral("zircon");
    model.setQuery(query);
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), 0);
    Stone stone;
    stone.species = QStringLiteral("Zircon");
    QVERIFY(m_register->add(stone, QStringLiteral("ana")));
    model.refresh();
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(arrived(model, 0));
    QCOMPARE(model.data(model.index(0, int(StoneColumn::Species))).toString(),
             QStringLiteral("Zircon"));
}

void tst_StoneListModel::countsOnlyAsFarAsScrolled()
{
    // Counted 300 at a time: the list grows as the view asks for more, each row in its place.
    // (No model tester here: it fetches more on its own, which is what is counted below.)
    StoneListModel model(*m_client, nullptr, 300);
    StoneQuery query;
    query.sortBy = StoneColumn::Weight;
    query.descending = true;
    model.setQuery(query);
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), 300);
    QVERIFY(model.hasMore());
    QVERIFY(model.canFetchMore({}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore({});
    QVERIFY(!model.canFetchMore({})); // once at a time
    QVERIFY(counted(model));
    QCOMPARE(inserted.size(), 1);
    QVERIFY(model.rowCount() >= stoneCount);
    QVERIFY(!model.hasMore());
    QVERIFY(!model.canFetchMore({}));
    // Pages read in order go on from the row above; the rows match one read from the top.
    const QList<StoneRow> top = m_register->search(model.query(), 0, model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(arrived(model, row)->number, top.at(row).number);

    // A refresh keeps what was counted; a new query counts from the start.
    model.refresh();
    QVERIFY(counted(model));
    QVERIFY(model.rowCount() >= stoneCount);
    query.sortBy = StoneColumn::Number;
    model.setQuery(query);
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), 300);
    QVERIFY(model.hasMore());
}

void tst_StoneListModel::anAnswerToAnEarlierQueryIsDropped()
{
    StoneListModel model(*m_client);
    model.setQuery({});
    QVERIFY(counted(model));
    const int all = model.rowCount(); // other tests may have added one
    // A page asked for, then a new query before it arrives: the page is the old query's.
    QVERIFY(!model.rowAt(300));
    StoneQuery garnets;
    garnets.filter.species = QStringLiteral("Garnet");
    model.setQuery(garnets);
    // Until its count arrives the list shows the rows it had.
    QCOMPARE(model.rowCount(), all);
    QSignalSpy pages(&model, &StoneListModel::pageArrived);
    QVERIFY(counted(model));
    QCOMPARE(model.rowCount(), stoneCount / 4);
    const StoneRow* first = arrived(model, 0);
    QVERIFY(first);
    QCOMPARE(first->species, QStringLiteral("Garnet"));
    // Only the new query's page came in.
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().at(0).toInt(), 0);
    QCOMPARE(model.rowOfNumber(QStringLiteral("%1-000302").arg(QDate::currentDate().year())), -1);
}

QTEST_GUILESS_MAIN(tst_StoneListModel)
#include "tst_StoneListModel.moc"
