#pragma once

#include "core/report/Record.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// The record book's rows, written and read through SQLite's own interface on the book's open
// connection. A report may hold millions of records, and Qt's binding of each field (a QVariant
// and a placeholder name per value) costs ten times what SQLite spends storing the row: a
// 200 MB import took about a minute to write through it. Here a record's fields go to SQLite as
// the UTF-8 the record already holds.
//
// One statement at a time, inside the caller's transaction; finalized when this goes, so the
// connection can be closed after it.
class RecordBookRows
{
public:
    // A stored row: its order key, whether it was saved to a file, and the record.
    struct Row
    {
        double key = 0;
        bool saved = false;
        RecordPtr record;
    };

    explicit RecordBookRows(const QSqlDatabase& db);
    ~RecordBookRows();
    RecordBookRows(const RecordBookRows&) = delete;
    RecordBookRows& operator=(const RecordBookRows&) = delete;

    // The stored columns after ord and saved, in table order, and the names of the ten fields'
    // and the refined figures' columns for the layout's steps.
    static QString columnList();
    static QStringList fieldColumns();
    static QStringList refinedColumns();
    // The record in the stored columns of a Qt query's row, from column `first` on: for reading
    // a damaged book, where Qt's per-row error reporting is what the salvage needs.
    static RecordPtr recordFrom(const QSqlQuery& query, int first);

    // The statement creating a table of the current layout under the name.
    static QString createTable(const QString& table);

    // Prepares the insert of one row into the table; false (see error()) when SQLite refused it.
    bool prepareInsert(const QString& table = QStringLiteral("records"));
    bool insert(double key, bool saved, const Record& record);

    // Runs a statement through every step it has, as a pragma that works one page per step
    // needs (Qt's query takes only the first); false (see error()) when SQLite refused it.
    bool runToEnd(const QString& statement);

    // Prepares the reading of every row in order; then next() until it gives nothing, and
    // error() empty means every row was read.
    bool prepareRead();
    std::optional<Row> next();

    // "the disk is full" or SQLite's own message, empty while nothing failed.
    const QString& error() const { return m_error; }
    // The file is not, or no longer, a database.
    bool isCorruption() const;

private:
    bool prepare(const QString& sql);
    void takeError(int code);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    int m_errorCode = 0;
    QString m_error;
};
