/*
 * Tests GemstoneMatchModel's four columns, its locale-dependent cell text and the keys it gives
 * under SortKeyRole, and checks that GemstoneMatchSortModel orders rows as a stock
 * QSortFilterProxyModel does. Cells use the default locale's decimal separator. Numeric columns
 * sort by the lower end of a range, with fields that hold no number last. Sorting through a proxy
 * never reorders the model's own list. The last test builds a fixed, mixed list and compares the
 * source-row order of both proxies for every column and direction.
 */
#include "FixtureCatalogue.h"

#include "core/GemstoneMatchModel.h"
#include "core/GemstoneMatchSortModel.h"

#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTest>

namespace {

// Reads one column's display text from top to bottom through whichever model is passed, so a proxy
// yields its sorted order.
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
    // Resets the default locale after each test, since cellsFollowTheLocale changes it.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cellsFollowTheLocale_data();
    void cellsFollowTheLocale();
    void sortingLeavesTheListAlone_data();
    void sortingLeavesTheListAlone();
    void sortModelSortsAsTheStockProxy_data();
    void sortModelSortsAsTheStockProxy();
};

void tst_GemstoneMatchModel::cellsFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("cells");

    // Hardness "7" has no decimal part, so it reads the same under both locales.
    QTest::newRow("point") << "en_US" << QStringList{"Quartz", "2.60-2.65", "1.544-1.553", "7"};
    QTest::newRow("comma") << "de_DE" << QStringList{"Quartz", "2,60-2,65", "1,544-1,553", "7"};
}

void tst_GemstoneMatchModel::cellsFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, cells);

    // The locale is set before the model is built and read, because cell text follows the default
    // locale.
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
    // A column past the four that exist gives empty text.
    QCOMPARE(GemstoneMatchModel::cellText(model.gemstones().first(), 7, "."), QString());
}

void tst_GemstoneMatchModel::sortingLeavesTheListAlone_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("ascending");

    // Numbers sort by value (lower end of a range), not as text; fields without a number go last.
    QTest::newRow("S.G.") << int(GemstoneMatchModel::SpecificGravity)
                          << QStringList{"Beryl", "Corundum", "Zircon", "Odd"};
    // Lower ends of the refractive index are 1.57, 1.762 and 1.92, giving the same order as
    // specific gravity.
    QTest::newRow("R.I.") << int(GemstoneMatchModel::RefractiveIndex)
                          << QStringList{"Beryl", "Corundum", "Zircon", "Odd"};
    // Lower ends 6.5 (Zircon), 7.5 (Beryl) and 9 (Corundum) put Zircon first.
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
    // The proxy compares sort keys rather than displayed text, which is what makes "4.60 - 4.80"
    // sort as 4.60.
    sorted.setSortRole(GemstoneMatchModel::SortKeyRole);

    sorted.sort(sortColumn, Qt::AscendingOrder);
    QCOMPARE(column(sorted, GemstoneMatchModel::StoneName), ascending);
    // Column -1 makes the proxy return to the source order.
    sorted.sort(-1);
    QCOMPARE(column(sorted, GemstoneMatchModel::StoneName),
             (QStringList{"Zircon", "Corundum", "Odd", "Beryl"}));
    QCOMPARE(model.gemstones(), stones);
}

void tst_GemstoneMatchModel::sortModelSortsAsTheStockProxy_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<Qt::SortOrder>("order");

    // Gives one row for each column in each direction.
    for (int col = 0; col < GemstoneMatchModel::ColumnCount; ++col) {
        const QByteArray name = GemstoneMatchModel::columnIdentifier(col).toUtf8();
        QTest::newRow(name + " ascending") << col << Qt::AscendingOrder;
        QTest::newRow(name + " descending") << col << Qt::DescendingOrder;
    }
}

// The sorting proxy compares the model's keys itself; ties, empty fields, texts that are not
// numbers and infinities must come out in the stock proxy's order.
void tst_GemstoneMatchModel::sortModelSortsAsTheStockProxy()
{
    QFETCH(int, sortColumn);
    QFETCH(Qt::SortOrder, order);

    // Mixes exact ties on the lower end ("3.95-4.05" and "3.95-4.10"), text that is not a number,
    // values beyond double range, a bare separator and an empty field.
    const QStringList ranges{"4.60 - 4.80", "3.95-4.05", "",       "x-3",
                             "2.63-2.80",   "1e999-2",   "-1e999", "4.60",
                             " - ",         "3.95-4.10", "0",      "2.63 - 2.7"};
    QList<Gemstone> stones;
    // Multipliers 7 and 5 share no factor with 12, so each column cycles through all twelve ranges
    // in a different order. The 17 names repeat across 60 rows, so name ties occur as well.
    // Example: i = 1 gives "Stone 13", S.G. "4.60", RI "1e999-2" and hardness "3.95-4.05".
    for (int i = 0; i < 60; ++i) {
        const QString range = ranges.at((i * 7) % ranges.size());
        stones << makeStone(QStringLiteral("Stone %1").arg((i * 13) % 17), range,
                            ranges.at((i * 5) % ranges.size()), ranges.at(i % ranges.size()));
    }
    GemstoneMatchModel model;
    model.setGemstones(stones);
    QSortFilterProxyModel stock;
    GemstoneMatchSortModel fast;
    // Both proxies get identical settings, including case-insensitive, locale-aware text
    // comparison, which GemstoneMatchSortModel must match.
    for (QSortFilterProxyModel* proxy : {&stock, static_cast<QSortFilterProxyModel*>(&fast)}) {
        proxy->setSourceModel(&model);
        proxy->setSortRole(GemstoneMatchModel::SortKeyRole);
        proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy->setSortLocaleAware(true);
        proxy->sort(sortColumn, order);
    }
    QStringList stockRows, fastRows;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Source row numbers are compared instead of texts, so two rows that look the same but sit
        // in swapped order still fail the test.
        stockRows << QString::number(stock.mapToSource(stock.index(row, 0)).row());
        fastRows << QString::number(fast.mapToSource(fast.index(row, 0)).row());
    }
    QCOMPARE(fastRows, stockRows);
}

QTEST_GUILESS_MAIN(tst_GemstoneMatchModel)
#include "tst_GemstoneMatchModel.moc"
