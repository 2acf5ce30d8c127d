#include "core/register/StoneListModel.h"

#include "core/register/StoneFields.h"
#include "core/register/StoneNames.h"

#include <algorithm>
#include <limits>

namespace {

// Pages kept at once: a screenful and the pages either side, with room to spare.
constexpr int keptPages = 8;

} // namespace

StoneListModel::StoneListModel(StoneRegister& stones, QObject* parent, int countStep)
    : QAbstractTableModel(parent), m_stones(stones), m_countStep(std::max(1, countStep))
{
}

void StoneListModel::setQuery(const StoneQuery& query)
{
    m_query = query;
    recount(m_countStep);
}

void StoneListModel::refresh()
{
    // As far as the list had been counted, so an edit does not shorten what was scrolled to.
    recount(std::max(m_count, m_countStep));
}

void StoneListModel::recount(int bound)
{
    beginResetModel();
    m_pages.clear();
    m_pageOrder.clear();
    const int found = m_stones.countUpTo(m_query, bound + 1);
    checkRead();
    m_more = found > bound;
    m_count = std::min(found, bound);
    endResetModel();
}

bool StoneListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void StoneListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_more)
        return;
    const int bound = m_count > std::numeric_limits<int>::max() / 4
                          ? std::numeric_limits<int>::max() - 1
                          : m_count * 4;
    const int found = m_stones.countUpTo(m_query, bound + 1);
    checkRead();
    const int count = std::min(found, bound);
    m_more = found > bound;
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }
}

int StoneListModel::rowOfNumber(const QString& number) const
{
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        for (int i = 0; i < it.value().size(); ++i) {
            if (it.value().at(i).number == number)
                return it.key() * pageSize + i;
        }
    }
    return -1;
}

const StoneRow* StoneListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const int page = row / pageSize;
    auto found = m_pages.find(page);
    if (found == m_pages.end()) {
        // Going on from the page above is cheap however far down; a jump counts its way there.
        const auto above = m_pages.constFind(page - 1);
        QList<StoneRow> rows = above != m_pages.cend() && above->size() == pageSize
                                   ? m_stones.searchAfter(m_query, above->last(), pageSize)
                                   : m_stones.search(m_query, page * pageSize, pageSize);
        checkRead();
        if (m_pageOrder.size() >= keptPages)
            m_pages.remove(m_pageOrder.takeFirst());
        found = m_pages.insert(page, rows);
        m_pageOrder.append(page);
    }
    const int inPage = row % pageSize;
    return inPage < found.value().size() ? &found.value().at(inPage) : nullptr;
}

void StoneListModel::checkRead() const
{
    const QString error = m_stones.lastError();
    if (error.isEmpty() || error == m_toldFailure)
        return;
    m_toldFailure = error;
    // Queued: a page is read while the view paints, where no alert may open.
    auto* self = const_cast<StoneListModel*>(this);
    QMetaObject::invokeMethod(
        self, [self, error] { Q_EMIT self->readFailed(error); }, Qt::QueuedConnection);
}

int StoneListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int StoneListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : stoneColumnCount;
}

QVariant StoneListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != numberRole))
        return {};
    const StoneRow* row = rowAt(index.row());
    if (!row)
        return {};
    if (role == numberRole)
        return row->number;
    switch (StoneColumn(index.column())) {
    case StoneColumn::Number:
        return row->number;
    case StoneColumn::Created:
        return row->created.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case StoneColumn::Species:
        return row->species;
    case StoneColumn::Variety:
        return row->variety;
    case StoneColumn::Shape:
        return row->shape ? shapeDisplayName(*row->shape) : QString();
    case StoneColumn::Weight:
        return row->weightMct ? StoneFields::caratText(*row->weightMct) : QString();
    case StoneColumn::Colour:
        return row->colour;
    case StoneColumn::Treatment:
        return row->treatment ? StoneNames::name(*row->treatment) : QString();
    case StoneColumn::MeasuredBy:
        return row->measuredBy;
    }
    return {};
}

QVariant StoneListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= stoneColumnCount)
        return {};
    return StoneNames::name(StoneColumn(section));
}

void StoneListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= stoneColumnCount)
        return;
    StoneQuery query = m_query;
    query.sortBy = StoneColumn(column);
    query.descending = order == Qt::DescendingOrder;
    setQuery(query);
}
