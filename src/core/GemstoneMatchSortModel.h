#pragma once

#include <QSortFilterProxyModel>

// The proxy that sorts a GemstoneMatchModel on a header click. Its comparisons give the stock
// proxy's order; the number columns compare the model's sort keys directly instead of building
// two QVariants per comparison, which was most of a 10,000-row sort.
class GemstoneMatchSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GemstoneMatchSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const override;
};
