/*
 * Sorts match rows on a header click. The source is cast to a match model once, when it is set.
 * Under the sort-key role, number columns then compare that model's precomputed keys, and every
 * other comparison falls back to the base proxy.
 */
#include "core/GemstoneMatchSortModel.h"

#include "core/GemstoneMatchModel.h"

GemstoneMatchSortModel::GemstoneMatchSortModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void GemstoneMatchSortModel::setSourceModel(QAbstractItemModel* model)
{
    // qobject_cast gives null for any other model type, which sends every comparison down the
    // stock path; the QPointer also becomes null if the model is destroyed.
    m_matches = qobject_cast<const GemstoneMatchModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

bool GemstoneMatchSortModel::lessThan(const QModelIndex& sourceLeft,
                                      const QModelIndex& sourceRight) const
{
    const GemstoneMatchModel* matches = m_matches.data();
    const int column = sourceLeft.column();
    // The direct path needs both indexes in the same column, that column between SpecificGravity
    // and the last column, and both indexes belonging to the cached model; anything else uses the
    // base comparison.
    if (matches && sortRole() == GemstoneMatchModel::SortKeyRole &&
        column == sourceRight.column() && column >= GemstoneMatchModel::SpecificGravity &&
        column < GemstoneMatchModel::ColumnCount && sourceLeft.model() == matches &&
        sourceRight.model() == matches)
        return matches->sortKey(sourceLeft.row(), column) <
               matches->sortKey(sourceRight.row(), column);
    return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
}
