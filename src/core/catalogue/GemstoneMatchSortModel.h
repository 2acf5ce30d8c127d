#pragma once

#include <QAbstractProxyModel>
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QPointer>

#include <memory>
#include <vector>

class GemstoneMatchModel;

// The matches table's order after a header click. It gives exactly the order of a stock
// QSortFilterProxyModel sorting by GemstoneMatchModel::SortKeyRole with locale-aware names
// (a stable sort: ties keep list order, descending included; column -1 is list order), but
// sorts a row permutation over keys built once per list: the stock proxy builds two QVariants
// and two indexes per comparison, which is most of its time on a long list.
// The source is a GemstoneMatchModel, which changes only by a reset.
class GemstoneMatchSortModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit GemstoneMatchSortModel(QObject* parent = nullptr);

    // Takes a GemstoneMatchModel; any other model is refused (the proxy stays empty).
    void setSourceModel(QAbstractItemModel* model) override;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The list rows in shown order for the current column and direction.
    std::vector<int> sortedRows() const;
    void sortByName(std::vector<int>& rows) const;
    void setRows(std::vector<int> rows);

    QPointer<GemstoneMatchModel> m_matches;
    std::vector<int> m_sourceRowOf; // shown row -> list row
    std::vector<int> m_shownRowOf;  // list row -> shown row
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<QMetaObject::Connection> m_sourceConnections;

    // Collation keys of names already sorted, for one locale.
    struct NameKeys
    {
        explicit NameKeys(const QLocale& locale) : locale(locale), collator(locale) {}
        QLocale locale;
        QCollator collator;
        QHash<QString, QCollatorSortKey> keys;
    };
    mutable std::unique_ptr<NameKeys> m_nameKeys;
};
