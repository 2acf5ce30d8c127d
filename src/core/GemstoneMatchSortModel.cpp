#include "core/GemstoneMatchSortModel.h"

#include "core/GemstoneMatchModel.h"

GemstoneMatchSortModel::GemstoneMatchSortModel(QObject* parent) : QSortFilterProxyModel(parent) {}

bool GemstoneMatchSortModel::lessThan(const QModelIndex& sourceLeft,
                                      const QModelIndex& sourceRight) const
{
    const auto* matches = qobject_cast<const GemstoneMatchModel*>(sourceModel());
    const int column = sourceLeft.column();
    if (matches && sortRole() == GemstoneMatchModel::SortKeyRole &&
        column == sourceRight.column() && column >= GemstoneMatchModel::SpecificGravity &&
        column < GemstoneMatchModel::ColumnCount && sourceLeft.model() == matches &&
        sourceRight.model() == matches)
        return matches->sortKey(sourceLeft.row(), column) <
               matches->sortKey(sourceRight.row(), column);
    return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
}
