#include "core/catalogue/GemstoneMatchSortModel.h"

#include "core/catalogue/GemstoneMatchModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

// Stable sort of the list rows by a "less than" on two list rows; descending compares the
// other way round, so ties keep list order in both directions, as the stock proxy does.
template <typename Less> void sortRows(std::vector<int>& rows, Qt::SortOrder order, Less less)
{
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
}

} // namespace

GemstoneMatchSortModel::GemstoneMatchSortModel(QObject* parent) : QAbstractProxyModel(parent) {}

void GemstoneMatchSortModel::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_matches = qobject_cast<GemstoneMatchModel*>(model);
    QAbstractProxyModel::setSourceModel(m_matches.data());
    if (m_matches) {
        m_sourceConnections << connect(m_matches.data(), &QAbstractItemModel::modelAboutToBeReset,
                                       this, &GemstoneMatchSortModel::beginResetModel)
                            << connect(m_matches.data(), &QAbstractItemModel::modelReset, this,
                                       [this] {
                                           setRows(sortedRows());
                                           endResetModel();
                                       });
    }
    setRows(sortedRows());
    endResetModel();
}

void GemstoneMatchSortModel::sort(int column, Qt::SortOrder order)
{
    if (column >= GemstoneMatchModel::ColumnCount)
        column = -1;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_matches)
        return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceRows;
    sourceRows.reserve(before.size());
    for (const QModelIndex& index : before)
        sourceRows << m_sourceRowOf.at(size_t(index.row()));
    setRows(sortedRows());
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << createIndex(m_shownRowOf.at(size_t(sourceRows.at(i))), before.at(i).column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Names in the order QString::localeAwareCompare gives under the default locale. In the C locale
// that is a plain comparison of the texts; elsewhere the collator's sort keys give the
// collator's order. A key costs far more than a comparison of two keys, and the matches of one
// catalogue repeat their names from list to list, so keys are kept by name for the next list.
void GemstoneMatchSortModel::sortByName(std::vector<int>& rows) const
{
    const QList<Gemstone>& stones = m_matches->gemstones();
    const QLocale locale;
    if (locale.language() == QLocale::C) {
        sortRows(rows, m_sortOrder, [&stones](int a, int b) {
            return stones.at(a).StoneName.compare(stones.at(b).StoneName) < 0;
        });
        return;
    }
    if (!m_nameKeys || m_nameKeys->locale != locale ||
        m_nameKeys->keys.size() > 4 * stones.size() + 1000)
        m_nameKeys = std::make_unique<NameKeys>(locale);
    QHash<QString, QCollatorSortKey>& known = m_nameKeys->keys;
    for (const Gemstone& stone : stones) {
        if (!known.contains(stone.StoneName))
            known.insert(stone.StoneName, m_nameKeys->collator.sortKey(stone.StoneName));
    }
    // Taken once every key is in: an insertion may move the others.
    std::vector<const QCollatorSortKey*> keys;
    keys.reserve(size_t(stones.size()));
    for (const Gemstone& stone : stones)
        keys.push_back(&known.constFind(stone.StoneName).value());
    sortRows(rows, m_sortOrder, [&keys](int a, int b) { return keys[a]->compare(*keys[b]) < 0; });
}

std::vector<int> GemstoneMatchSortModel::sortedRows() const
{
    const int count = m_matches ? m_matches->rowCount() : 0;
    std::vector<int> rows(size_t(count), 0);
    std::iota(rows.begin(), rows.end(), 0);
    if (count == 0 || m_sortColumn < 0)
        return rows;
    if (m_sortColumn == GemstoneMatchModel::StoneName) {
        sortByName(rows);
    } else {
        const GemstoneMatchModel& matches = *m_matches;
        const int column = m_sortColumn;
        // The model builds the whole column's keys at the first call.
        matches.sortKey(0, column);
        sortRows(rows, m_sortOrder, [&matches, column](int a, int b) {
            return matches.sortKey(a, column) < matches.sortKey(b, column);
        });
    }
    return rows;
}

void GemstoneMatchSortModel::setRows(std::vector<int> rows)
{
    m_sourceRowOf = std::move(rows);
    m_shownRowOf.assign(m_sourceRowOf.size(), 0);
    for (size_t shown = 0; shown < m_sourceRowOf.size(); ++shown)
        m_shownRowOf[size_t(m_sourceRowOf[shown])] = int(shown);
}

QModelIndex GemstoneMatchSortModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GemstoneMatchSortModel::parent(const QModelIndex&) const
{
    return {};
}

int GemstoneMatchSortModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sourceRowOf.size());
}

int GemstoneMatchSortModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_matches ? 0 : m_matches->columnCount();
}

QModelIndex GemstoneMatchSortModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!m_matches || !proxyIndex.isValid() || proxyIndex.model() != this ||
        size_t(proxyIndex.row()) >= m_sourceRowOf.size())
        return {};
    return m_matches->index(m_sourceRowOf[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex GemstoneMatchSortModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!m_matches || !sourceIndex.isValid() || sourceIndex.model() != m_matches.data() ||
        size_t(sourceIndex.row()) >= m_shownRowOf.size())
        return {};
    return createIndex(m_shownRowOf[size_t(sourceIndex.row())], sourceIndex.column());
}

QVariant GemstoneMatchSortModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (!m_matches)
        return {};
    if (orientation == Qt::Vertical && section >= 0 && size_t(section) < m_sourceRowOf.size())
        return m_matches->headerData(m_sourceRowOf[size_t(section)], orientation, role);
    return m_matches->headerData(section, orientation, role);
}
