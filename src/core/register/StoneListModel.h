#pragma once

#include "core/register/StoneRegister.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The list of the Stones tool over a register of any size: it counts the query's stones and
// fetches only the pages of rows that are shown, so opening and scrolling never read the whole
// register. Columns are StoneColumn; display texts are plain (numbers with "." and 3 decimals
// for carats); Qt::UserRole gives the row's register number.
class StoneListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int numberRole = Qt::UserRole;

    // The register must outlive the model.
    explicit StoneListModel(StoneRegister& stones, QObject* parent = nullptr);

    // Runs the query from the top; the view is reset.
    void setQuery(const StoneQuery& query);
    const StoneQuery& query() const { return m_query; }
    // Counts again and forgets fetched rows (after an add, edit or import).
    void refresh();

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

    static constexpr int pageSize = 256;

private:
    StoneRegister& m_stones;
    StoneQuery m_query;
    int m_count = 0;
    // Fetched pages by page number; a handful are kept, the rest forgotten.
    mutable QHash<int, QList<StoneRow>> m_pages;
    mutable QList<int> m_pageOrder;
};
