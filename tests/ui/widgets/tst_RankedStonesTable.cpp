/*
 * Fills the table with ranked stones built by a helper and checks each row's cell texts and the
 * score column's alignment. It then checks that a second, shorter list fully replaces the first.
 */
#include "ui/widgets/RankedStonesTable.h"

#include <QTest>

namespace {

// Builds a stone with only a name, a score and the listed properties marked as disagreeing; every
// other judgement keeps its default.
RankedStone ranked(const QString& name, double score,
                   std::initializer_list<Identification::Property> disagreeing)
{
    RankedStone stone;
    stone.stone.StoneName = name;
    stone.candidate.score = score;
    for (Identification::Property p : disagreeing)
        stone.candidate.judgements[std::size_t(p)].agreement = Identification::Agreement::Disagree;
    return stone;
}

// Collects the text of every column of one row, in column order; each cell must hold an item.
QStringList rowTexts(const QTableWidget& table, int row)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts << table.item(row, column)->text();
    return texts;
}

} // namespace

class tst_RankedStonesTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsShowRankScoreAndDisagreements();
};

// Rank is the list position, the score is rounded, disagreements come in property order; a
// shorter second list leaves no rows of the first behind.
void tst_RankedStonesTable::rowsShowRankScoreAndDisagreements()
{
    using P = Identification::Property;
    RankedStonesTable table;
    table.setStones({ranked("Sapphire", 96.5, {}),
                     ranked("Spinel", 71.4, {P::Hardness, P::TypedSg}),
                     ranked("Glass", 12.0, {P::RefractiveIndex})});

    QCOMPARE(table.rowCount(), 3);
    // 96.5 shows as 97, and a stone with no disagreement shows none.
    QCOMPARE(rowTexts(table, 0), (QStringList{"1", "Sapphire", "97", "none"}));
    // Spinel is given Hardness before TypedSg, yet the row lists TypedSg first, so the order comes
    // from the properties and not from the call; 71.4 rounds to 71.
    QCOMPARE(rowTexts(table, 1), (QStringList{"2", "Spinel", "71",
                                              Identification::propertyName(P::TypedSg) + ", " +
                                                  Identification::propertyName(P::Hardness)}));
    QCOMPARE(table.item(2, RankedStonesTable::Score)->textAlignment(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    // The rank restarts at 1 and the row count drops to 1, so no rows from the three-stone list
    // remain.
    table.setStones({ranked("Quartz", 50, {})});
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"1", "Quartz", "50", "none"}));
}

QTEST_MAIN(tst_RankedStonesTable)
#include "tst_RankedStonesTable.moc"
