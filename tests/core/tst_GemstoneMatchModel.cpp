#include "FixtureCatalogue.h"

#include "core/GemstoneMatchModel.h"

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

QTEST_GUILESS_MAIN(tst_GemstoneMatchModel)
#include "tst_GemstoneMatchModel.moc"
