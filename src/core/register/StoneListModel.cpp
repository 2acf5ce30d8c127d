/*
 * Presents the register's stones as a paged table that reads only what the view asks for.
 * setQuery, refresh and fetchMore go through recount, which asks the client for a count capped at
 * a bound; countArrived then resets the model or appends rows. data calls rowAt, which serves rows
 * from the kept pages or requests the missing page. rowsArrived stores that page, drops the oldest
 * once keptPages are held, and signals the changed range. Answers are matched by request id, so
 * replies to an outdated count or to a page asked under an older count are ignored.
 */
#include "core/register/StoneListModel.h"

#include "core/register/StoneFields.h"
#include "core/register/StoneNames.h"

#include <algorithm>
#include <limits>

namespace {

// Pages kept at once: a screenful and the pages either side, with room to spare.
constexpr int keptPages = 8;

} // namespace

StoneListModel::StoneListModel(RegisterClient& client, QObject* parent, int countStep)
    : QAbstractTableModel(parent), m_client(client), m_countStep(std::max(1, countStep))
{
    connect(&m_client, &RegisterClient::counted, this, &StoneListModel::countArrived);
    connect(&m_client, &RegisterClient::rowsArrived, this, &StoneListModel::rowsArrived);
    // The failure signal's third argument is not used; only the request and the reason matter
    // here.
    connect(&m_client, &RegisterClient::failed, this,
            [this](RegisterClient::Request request, const QString& reason, bool) {
                readFailedFor(request, reason);
            });
}

void StoneListModel::setQuery(const StoneQuery& query)
{
    m_query = query;
    // A false grow makes the count's arrival reset the view and drop every kept page.
    recount(m_countStep, false);
}

void StoneListModel::refresh()
{
    // As far as the list had been counted, so an edit does not shorten what was scrolled to.
    recount(std::max(m_count, m_countStep), false);
}

void StoneListModel::recount(int bound, bool grow)
{
    // Whatever was on its way belongs to the rows counted before.
    m_asked.clear();
    m_countBound = bound;
    m_growing = grow;
    // Asking for one more than the bound shows whether more stones exist: with bound 10000 it asks
    // for 10001, and a found of 10001 gives count 10000 with m_more true.
    m_counting = m_client.count(m_query, bound + 1);
}

void StoneListModel::countArrived(RegisterClient::Request request, int found)
{
    // A reply to a superseded count is ignored.
    if (request != m_counting)
        return;
    m_counting = 0;
    const int count = std::min(found, m_countBound);
    m_more = found > m_countBound;
    if (m_growing) {
        if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
        }
    } else {
        beginResetModel();
        m_pages.clear();
        m_pageOrder.clear();
        m_count = count;
        endResetModel();
    }
    Q_EMIT counted();
}

bool StoneListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more && !m_counting;
}

void StoneListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_more || m_counting)
        return;
    // The bound grows fourfold (10000 to 40000) and is capped one below the int maximum, so
    // recount's bound + 1 cannot overflow.
    const int bound = m_count > std::numeric_limits<int>::max() / 4
                          ? std::numeric_limits<int>::max() - 1
                          : m_count * 4;
    recount(bound, true);
}

int StoneListModel::rowOfNumber(const QString& number) const
{
    // Only kept pages are searched, so a row in an evicted page gives -1.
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
    const auto found = m_pages.constFind(page);
    if (found != m_pages.cend()) {
        const int inPage = row % pageSize;
        // A page shorter than pageSize, such as the last one, yields no row past its end.
        return inPage < found.value().size() ? &found.value().at(inPage) : nullptr;
    }
    // Rows of a query whose count is on its way may not be its rows: asked for once it comes.
    if (m_counting && !m_growing)
        return nullptr;
    // A page already requested is not asked for twice.
    for (int asked : m_asked) {
        if (asked == page)
            return nullptr;
    }
    // Going on from the page above is cheap however far down; a jump counts its way there.
    const auto above = m_pages.constFind(page - 1);
    // Continuing after the last row of a full page above avoids an offset search; without that
    // page, the search skips page * pageSize rows, e.g. 512 for page 2.
    const RegisterClient::Request request =
        above != m_pages.cend() && above->size() == pageSize
            ? m_client.searchAfter(m_query, above->last(), pageSize)
            : m_client.search(m_query, page * pageSize, pageSize);
    m_asked.insert(request, page);
    return nullptr;
}

void StoneListModel::rowsArrived(RegisterClient::Request request, const QList<StoneRow>& rows)
{
    const auto asked = m_asked.constFind(request);
    if (asked == m_asked.cend())
        return;
    const int page = asked.value();
    m_asked.erase(asked);
    // Eviction follows arrival order, so the page that arrived first is dropped even if it is
    // still being viewed.
    if (m_pageOrder.size() >= keptPages)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pages.insert(page, rows);
    m_pageOrder.append(page);
    const int first = page * pageSize;
    // The range is clamped to the count: page 3 with 100 rows and m_count 868 gives rows 768 to
    // 867.
    const int last = std::min(m_count, first + int(rows.size())) - 1;
    if (last < first)
        return;
    Q_EMIT dataChanged(index(first, 0), index(last, stoneColumnCount - 1));
    Q_EMIT pageArrived(first, last);
}

void StoneListModel::readFailedFor(RegisterClient::Request request, const QString& reason)
{
    if (request == m_counting) {
        // Clearing the count lets canFetchMore and fetchMore run again after a failed count.
        m_counting = 0;
        tell(reason);
        return;
    }
    if (m_asked.remove(request) > 0)
        tell(reason);
}

void StoneListModel::tell(const QString& reason)
{
    // Only a repeat of the most recently reported reason is suppressed; a different one in between
    // lets it be reported again.
    if (reason == m_toldFailure)
        return;
    m_toldFailure = reason;
    Q_EMIT readFailed(reason);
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
    // The number role gives the register number whatever the column.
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
    // Sorting is done by the register: the query is run again from the top, and the view resets
    // once its count arrives.
    setQuery(query);
}
