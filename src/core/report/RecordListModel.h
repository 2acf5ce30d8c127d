#pragma once

#include "core/report/Record.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The report: an ordered list of shared records, shown as a ten-column table. Arrival order is
// kept and records are never compared, so two equal records are two rows.
//
// Presenting a row's ID cell stores the row's 1-based position into that record's id, so once
// shown a record's id is its position; after a removal the following rows are presented again
// and their ids close up.
class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordListModel(QObject* parent = nullptr);

    // Column titles in table order; the same texts head a written report file and are the
    // names by which an imported file's columns are recognised.
    static const QStringList& columnTitles();
    // Column identifiers in table order ("stoneID", "stoneName", ...).
    static const QStringList& columnIdentifiers();
    static RecordField fieldForColumn(int column) { return static_cast<RecordField>(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<RecordPtr>& recordList() const { return m_records; }
    RecordPtr recordAt(int row) const;
    bool isEmpty() const { return m_records.isEmpty(); }

    void appendRecord(const RecordPtr& record);
    // Puts the record back at the row (undoing a removal); a row past the end appends.
    void insertRecord(int row, const RecordPtr& record);
    // Returns false (and changes nothing) for a row outside the list.
    bool removeRecordAt(int row);
    void clear();
    // Replaces the whole list with one reset at the end (the list read from a file). The new
    // list counts as saved unless told otherwise (a list put back by Undo or restored after a
    // crash).
    void replaceAll(const QList<RecordPtr>& records, bool saved = true);

    // The page heading: part of what a report is, kept with its records.
    const QString& heading() const { return m_heading; }
    void setHeading(const QString& heading);

    // Stores every row's position into its record's id, as if every row had been presented.
    void assignPositionIds();

    // Changed since it was last saved or read from a file.
    bool isDirty() const { return m_dirty; }
    // Holds records that would be lost without a save.
    bool hasUnsavedRecords() const { return m_dirty && !m_records.isEmpty(); }
    void markSaved();

Q_SIGNALS:
    void headingChanged(const QString& heading);
    // The list was written to a report file.
    void saved();

private:
    QList<RecordPtr> m_records;
    QString m_heading;
    bool m_dirty = false;
};
