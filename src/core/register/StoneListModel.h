#pragma once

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
class StoneListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int numberRole = Qt::UserRole;

    // The register must outlive the model.
    explicit StoneListModel(StoneRegister& stones, QObject* parent = nullptr,
                            int countStep = defaultCountStep);

    // Runs the query from the top; the view is reset.
    void setQuery(const StoneQuery& query);
    const StoneQuery& query() const { return m_query; }
    // Counts again and forgets fetched rows (after an add, edit or import).
    void refresh();
    // The query finds more stones than the rows so far (rowCount() is a lower bound).
    bool hasMore() const { return m_more; }

    // The row of a number among the rows fetched so far, -1 when not (yet) fetched.
    int rowOfNumber(const QString& number) const;
    // The row at a model row, fetching its page if need be; nullptr past the end.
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
    // A count or a page could not be read (the register is damaged): the list is not whole.
    // Told once per reason, after the call that met it (queued).
    void readFailed(const QString& reason);

private:
    // Tells of the register's error after a read, if there is one.
    void checkRead() const;

    // Forgets the rows and counts the query up to bound.
    void recount(int bound);

    StoneRegister& m_stones;
    StoneQuery m_query;
    const int m_countStep;
    int m_count = 0;
    bool m_more = false;
    // Fetched pages by page number; a handful are kept, the rest forgotten.
    mutable QHash<int, QList<StoneRow>> m_pages;
    mutable QList<int> m_pageOrder;
    mutable QString m_toldFailure;
};
