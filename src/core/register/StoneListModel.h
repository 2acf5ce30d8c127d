#pragma once

#include "core/register/RegisterClient.h"
#include "core/register/StoneRegister.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The list of the Stones tool over a register of any size: it fetches only the pages of rows that
// are shown, each going on from the page above it, so opening and scrolling never read the whole
// register. A query is counted only so far (countStep stones, at first); scrolling to the end
// counts further, so a search that finds most of a large register answers as fast as one that finds
// a few. Columns are StoneColumn; display texts are plain (numbers with "." and 3 decimals for
// carats); Qt::UserRole gives the row's register number.
//
// Every count and page is read by the register's worker (RegisterClient): the list fills as they
// arrive, and an answer to a query no longer shown is dropped.
class StoneListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int numberRole = Qt::UserRole;

    // The client must outlive the model.
    explicit StoneListModel(RegisterClient& client, QObject* parent = nullptr,
                            int countStep = defaultCountStep);

    // Runs the query from the top: the rows shown stay until its count arrives, and the view is
    // reset then (counted()).
    void setQuery(const StoneQuery& query);
    const StoneQuery& query() const { return m_query; }
    // Counts again and forgets fetched rows (after an add, edit or import).
    void refresh();
    // The query finds more stones than the rows so far (rowCount() is a lower bound).
    bool hasMore() const { return m_more; }
    // A count asked for has not arrived yet.
    bool isCounting() const { return m_counting != 0; }

    // The row of a number among the rows fetched so far, -1 when not (yet) fetched.
    int rowOfNumber(const QString& number) const;
    // The row at a model row when its page has arrived; nullptr past the end, or while its page
    // is on its way (asked for here when it was not: pageArrived() tells).
    const StoneRow* rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int pageSize = 256;
    static constexpr int defaultCountStep = 10000;

Q_SIGNALS:
    // The query's count arrived: the list was reset (or grew) to it.
    void counted();
    // The rows first..last arrived.
    void pageArrived(int first, int last);
    // A count or a page could not be read (the register is damaged): the list is not whole.
    // Told once per reason.
    void readFailed(const QString& reason);

private:
    // Asks for the query's count up to bound; grow: the rows fetched stay, the list only grows.
    void recount(int bound, bool grow);
    void countArrived(RegisterClient::Request request, int found);
    void rowsArrived(RegisterClient::Request request, const QList<StoneRow>& rows);
    void readFailedFor(RegisterClient::Request request, const QString& reason);
    void tell(const QString& reason);

    RegisterClient& m_client;
    StoneQuery m_query;
    const int m_countStep;
    int m_count = 0;
    bool m_more = false;
    // The count on its way, its bound, and whether it only grows the list.
    RegisterClient::Request m_counting = 0;
    int m_countBound = 0;
    bool m_growing = false;
    // Fetched pages by page number; a handful are kept, the rest forgotten.
    mutable QHash<int, QList<StoneRow>> m_pages;
    mutable QList<int> m_pageOrder;
    // Pages on their way: request → page, for the rows now counted.
    mutable QHash<RegisterClient::Request, int> m_asked;
    QString m_toldFailure;
};
