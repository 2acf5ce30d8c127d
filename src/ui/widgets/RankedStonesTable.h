#pragma once

#include "core/identify/StoneRanker.h"

#include <QList>
#include <QTableWidget>

// The table of ranked stones the gemstone estimator ("Closest stones") and the Identify tool
// ("Candidates") show: rank, stone, score and the properties that disagree, best first.
class RankedStonesTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit RankedStonesTable(QWidget* parent = nullptr);

    // Replaces every row; the list is already in rank order.
    void setStones(const QList<RankedStone>& stones);

    enum Column { Rank = 0, Stone = 1, Score = 2, Disagrees = 3, ColumnCount = 4 };
    static constexpr int rowHeight = 21;
};
