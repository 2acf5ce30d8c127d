#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Damage made on purpose in a register's file, as a disk or a copy gone wrong makes it.
namespace RegisterDamage {

enum class Leaf { Middle, Last };

// The root page of the named table or index, counted from 0; -1 when it cannot be found.
inline qint64 rootPage(const QString& path, const QString& table)
{
    qint64 page = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"));
            query.addBindValue(table);
            if (query.exec() && query.next())
                page = query.value(0).toLongLong() - 1;
        }
    }
    QSqlDatabase::removeDatabase("damage");
    return page;
}

// Marks one page of the file as no kind of page SQLite knows: reading it is an error. The page is
// one of the table leaf pages that hold marker (the middle or the last one), or the named
// table's root page.
inline bool damagePage(const QString& path, const QByteArray& marker, const QString& rootOf,
                       Leaf leaf = Leaf::Middle)
{
    qint64 page = rootOf.isEmpty() ? -1 : rootPage(path, rootOf);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    const qint64 size = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
    if (page < 0) {
        QList<qint64> leaves;
        for (qint64 at = size; at + size <= bytes.size(); at += size) {
            if (bytes.at(at) == 0x0D && bytes.mid(at, size).contains(marker))
                leaves << at / size;
        }
        if (leaves.size() < 3)
            return false;
        page = leaf == Leaf::Middle ? leaves.at(leaves.size() / 2) : leaves.constLast();
    }
    file.seek(page * size);
    return file.write(QByteArray(1, char(0xFF))) == 1;
}

// Writes bytes over the file at the offset.
inline bool overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(bytes) == bytes.size();
}

} // namespace RegisterDamage
