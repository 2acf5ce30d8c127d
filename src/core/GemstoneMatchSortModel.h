#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>

class GemstoneMatchModel;

// The proxy that sorts a GemstoneMatchModel on a header click. Its comparisons give the stock
// proxy's order; the number columns compare the model's sort keys directly instead of building
// two QVariants through data() per comparison.
class GemstoneMatchSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GemstoneMatchSortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const override;

private:
    // The source as a match model, found once rather than cast at every comparison.
    QPointer<const GemstoneMatchModel> m_matches;
};
