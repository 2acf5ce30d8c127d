#pragma once

#include <QSqlDatabase>
#include <QString>

// The one way this program opens its SQLite files (the record book, its staging, the register):
// Qt's SQLite driver, the file, and how long a connection waits for another one's write before
// it gives up as busy.
namespace SqliteConnection {

// Long enough for another process's largest single write (a page of stones, a report row) to
// end, short enough that a register held by a stopped program is reported within seconds.
inline constexpr int busyWaitMs = 5000;

// A new connection of that name to the file, set up but not opened (call open() on it); an
// invalid one when Qt's SQLite driver is missing.
QSqlDatabase add(const QString& connection, const QString& path, int waitMs = busyWaitMs,
                 bool readOnly = false);

// Closes the connection and forgets its name; every query on it must be gone.
void remove(const QString& connection);

} // namespace SqliteConnection
