#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Reads a book's file the way another program would: `read(query)` runs on a connection of its
// own beside any the program under test holds, which is closed and removed again afterwards.
// `read` is not called when the file cannot be opened.
template <typename Read> void inspectBook(const QString& path, Read&& read)
{
    const QString connection = QStringLiteral("inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            read(query);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
