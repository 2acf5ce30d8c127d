#include "FixtureCatalogue.h"

#include "core/catalogue/GemstoneMatchModel.h"
#include "core/catalogue/GemstoneMatchSortModel.h"

#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTest>

namespace {

QStringList column(const QAbstractItemModel& model, int col)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, col).data().toString();
    return texts;
}

} // namespace

class tst_GemstoneMatchModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cellsFollowTheLocale_data();
    void cellsFollowTheLocale();
    void sortingLeavesTheListAlone_data();
    void sortingLeavesTheListAlone();
    void sortModelSortsAsTheStockProxy_data();
    void sortModelSortsAsTheStockProxy();
    void selectionFollowsTheStoneThroughASort();
};

void tst_GemstoneMatchModel::cellsFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("point") << "en_US" << QStringList{"Quartz", "2.60-2.65", "1.544-1.553", "7"};
    QTest::newRow("comma") << "de_DE" << QStringList{"Quartz", "2,60-2,65", "1,544-1,553", "7"};
}

void tst_GemstoneMatchModel::cellsFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, cells);

    QLocale::setDefault(QLocale(locale));
    GemstoneMatchModel model;
    model.setGemstones({makeStone("Quartz", "2.60-2.65", "1.544-1.553", "7")});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 4);
    QStringList shown;
    QStringList identifiers;
    for (int col = 0; col < model.columnCount(); ++col) {
        shown << model.index(0, col).data().toString();
        identifiers << GemstoneMatchModel::columnIdentifier(col);
    }
    QCOMPARE(shown, cells);
    QCOMPARE(identifiers, (QStringList{"StoneName", "S.G.", "RI", "Hardness"}));
    QCOMPARE(GemstoneMatchModel::cellText(model.gemstones().first(), 7, "."), QString());
}

void tst_GemstoneMatchModel::sortingLeavesTheListAlone_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("ascending");

    // Numbers sort by value (lower end of a range), not as text; fields without a number go last.
    QTest::newRow("S.G.") << int(GemstoneMatchModel::SpecificGravity)
                          << QStringList{"Beryl", "Corundum", "Zircon", "Odd"};
    QTest::newRow("R.I.") << int(GemstoneMatchModel::RefractiveIndex)
                          << QStringList{"Beryl", "Corundum", "Zircon", "Odd"};
    QTest::newRow("hardness") << int(GemstoneMatchModel::Hardness)
                              << QStringList{"Zircon", "Beryl", "Corundum", "Odd"};
    QTest::newRow("name") << int(GemstoneMatchModel::StoneName)
                          << QStringList{"Beryl", "Corundum", "Odd", "Zircon"};
}

void tst_GemstoneMatchModel::sortingLeavesTheListAlone()
{
    QFETCH(int, sortColumn);
    QFETCH(QStringList, ascending);

    const QList<Gemstone> stones{makeStone("Zircon", "4.60 - 4.80", "1.92-2.01", "6.5-7.5"),
                                 makeStone("Corundum", "3.95-4.05", "1.762-1.770", "9"),
                                 makeStone("Odd", "", "", ""),
                                 makeStone("Beryl", "2.63-2.80", "1.57-1.60", "7.5-8")};
    GemstoneMatchModel model;
    model.setGemstones(stones);
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(GemstoneMatchModel::SortKeyRole);

    sorted.sort(sortColumn, Qt::AscendingOrder);
    QCOMPARE(column(sorted, GemstoneMatchModel::StoneName), ascending);
    sorted.sort(-1);
    QCOMPARE(column(sorted, GemstoneMatchModel::StoneName),
             (QStringList{"Zircon", "Corundum", "Odd", "Beryl"}));
    QCOMPARE(model.gemstones(), stones);
}

void tst_GemstoneMatchModel::sortModelSortsAsTheStockProxy_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<Qt::SortOrder>("order");

    // Names are compared by the locale's collation: C compares the texts, Swedish puts "Ö"
    // after "Z", German beside "O".
    for (const char* localeName : {"C", "en_US", "sv_SE", "de_DE"}) {
        for (int col = -1; col < GemstoneMatchModel::ColumnCount; ++col) {
            const QByteArray name = col < 0 ? QByteArray("list order")
                                            : GemstoneMatchModel::columnIdentifier(col).toUtf8();
            QTest::addRow("%s %s ascending", localeName, name.constData())
                << QString::fromLatin1(localeName) << col << Qt::AscendingOrder;
            QTest::addRow("%s %s descending", localeName, name.constData())
                << QString::fromLatin1(localeName) << col << Qt::DescendingOrder;
        }
    }
}

// The sorting proxy keeps its own row order; ties, empty fields, texts that are not numbers,
// infinities, case and accents must come out in the stock proxy's order, in both directions,
// and still after the list is replaced.
void tst_GemstoneMatchModel::sortModelSortsAsTheStockProxy()
{
    QFETCH(QString, localeName);
    QFETCH(int, sortColumn);
    QFETCH(Qt::SortOrder, order);
    QLocale::setDefault(QLocale(localeName));

    const QStringList ranges{"4.60 - 4.80", "3.95-4.05", "",       "x-3",
                             "2.63-2.80",   "1e999-2",   "-1e999", "4.60",
                             " - ",         "3.95-4.10", "0",      "2.63 - 2.7"};
    const QStringList names{"Stone 3", "stone 3", "Émeraude", "emerald", "Zircon",   "Öland",
                            "Oland",   "apatite", "",         "Zoisite", "Ångström", "Stone 12"};
    auto makeStones = [&](int count, int step) {
        QList<Gemstone> stones;
        for (int i = 0; i < count; ++i) {
            const QString range = ranges.at((i * 7) % ranges.size());
            stones << makeStone(names.at((i * step) % names.size()), range,
                                ranges.at((i * 5) % ranges.size()), ranges.at(i % ranges.size()));
        }
        return stones;
    };
    GemstoneMatchModel model;
    model.setGemstones(makeStones(60, 13));
    QSortFilterProxyModel stock;
    stock.setSourceModel(&model);
    stock.setSortRole(GemstoneMatchModel::SortKeyRole);
    stock.setSortCaseSensitivity(Qt::CaseInsensitive);
    stock.setSortLocaleAware(true);
    stock.sort(sortColumn, order);
    GemstoneMatchSortModel fast;
    fast.setSourceModel(&model);
    fast.sort(sortColumn, order);

    auto sourceRows = [&model](const QAbstractProxyModel& proxy) {
        QList<int> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << proxy.mapToSource(proxy.index(row, 0)).row();
        return rows;
    };
    QCOMPARE(fast.rowCount(), model.rowCount());
    QCOMPARE(sourceRows(fast), sourceRows(stock));
    for (int row = 0; row < fast.rowCount(); ++row) {
        const QModelIndex shown = fast.index(row, GemstoneMatchModel::SpecificGravity);
        QCOMPARE(shown.data(), stock.index(row, GemstoneMatchModel::SpecificGravity).data());
        QCOMPARE(fast.mapFromSource(fast.mapToSource(shown)), shown);
    }

    model.setGemstones(makeStones(45, 5));
    QCOMPARE(sourceRows(fast), sourceRows(stock));

    // Names sorted before are remembered; another locale must not reuse their order.
    QLocale::setDefault(
        QLocale(localeName == u"sv_SE" ? QStringLiteral("de_DE") : QStringLiteral("sv_SE")));
    stock.invalidate();
    fast.sort(sortColumn, order);
    QCOMPARE(sourceRows(fast), sourceRows(stock));
}

// A selected row stays selected on the same stone when a header click re-sorts the table.
void tst_GemstoneMatchModel::selectionFollowsTheStoneThroughASort()
{
    const QList<Gemstone> stones{makeStone("Zircon", "4.60 - 4.80", "1.92-2.01", "6.5-7.5"),
                                 makeStone("Corundum", "3.95-4.05", "1.762-1.770", "9"),
                                 makeStone("Beryl", "2.63-2.80", "1.57-1.60", "7.5-8")};
    GemstoneMatchModel model;
    model.setGemstones(stones);
    GemstoneMatchSortModel sorted;
    sorted.setSourceModel(&model);
    const QPersistentModelIndex corundum(sorted.index(1, GemstoneMatchModel::Hardness));

    sorted.sort(GemstoneMatchModel::StoneName, Qt::AscendingOrder);
    QCOMPARE(corundum.row(), 1);
    sorted.sort(GemstoneMatchModel::Hardness, Qt::DescendingOrder);
    QCOMPARE(corundum.row(), 0);
    QCOMPARE(corundum.column(), int(GemstoneMatchModel::Hardness));
    QCOMPARE(sorted.index(corundum.row(), GemstoneMatchModel::StoneName).data().toString(),
             QStringLiteral("Corundum"));
    sorted.sort(-1);
    QCOMPARE(corundum.row(), 1);
}

QTEST_GUILESS_MAIN(tst_GemstoneMatchModel)
#include "tst_GemstoneMatchModel.moc"
