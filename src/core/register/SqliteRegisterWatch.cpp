/*
 * Tells whether anyone else has committed to a register file since the last question. It does this
 * through a read-only connection of its own. The constructor opens that connection and reads
 * SQLite's data_version. changedSinceLastAsked() reads it again, compares it with the kept value
 * and keeps the new one.
 */
#include "core/register/SqliteRegisterWatch.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

SqliteRegisterWatch::SqliteRegisterWatch(const QString& path)
    : m_connection(QStringLiteral("gemgauge-register-watch-%1").arg(quintptr(this), 0, 16))
{
    // Watching creates nothing: a file that is not there yet is not a register to watch.
    if (!QFileInfo(path).isFile())
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"));
    // When opening fails, m_last stays empty, so isOpen() is false and every
    // changedSinceLastAsked() returns false.
    if (db.open())
        m_last = readVersion();
}

SqliteRegisterWatch::~SqliteRegisterWatch()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

std::optional<qint64> SqliteRegisterWatch::readVersion()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

bool SqliteRegisterWatch::changedSinceLastAsked()
{
    if (!m_last)
        return false;
    const std::optional<qint64> now = readVersion();
    // A failed read, such as a busy file past the 200 ms timeout, counts as no change and keeps
    // the old value, so the change shows at a later call.
    if (!now || *now == *m_last)
        return false;
    m_last = now;
    return true;
}
