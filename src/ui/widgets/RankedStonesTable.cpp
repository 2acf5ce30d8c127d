#include "ui/widgets/RankedStonesTable.h"

#include <QHeaderView>

RankedStonesTable::RankedStonesTable(QWidget* parent) : QTableWidget(0, ColumnCount, parent)
{
    setHorizontalHeaderLabels({tr("Rank"), tr("Stone"), tr("Score"), tr("Disagrees")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setSectionResizeMode(Stone, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(Disagrees, QHeaderView::Stretch);
    setColumnWidth(Rank, 50);
    setColumnWidth(Score, 60);
}

void RankedStonesTable::setStones(const QList<RankedStone>& stones)
{
    setRowCount(int(stones.size()));
    for (int row = 0; row < stones.size(); ++row) {
        const RankedStone& ranked = stones.at(row);
        const QStringList disagree = ranked.candidate.disagreements();
        const QString cells[ColumnCount] = {
            QString::number(row + 1), ranked.stone.StoneName,
            QString::number(qRound(ranked.candidate.score)),
            disagree.isEmpty() ? tr("none") : disagree.join(QStringLiteral(", "))};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == Rank || column == Score)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, item);
        }
    }
}
