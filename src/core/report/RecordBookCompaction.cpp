#include "core/report/RecordBookCompaction.h"

#include "core/report/RecordBookRows.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Larger books are left as they are: rebuilding one stops everything for seconds.
constexpr qint64 rebuildLimit = 32 << 20;
constexpr int incremental = 2;

qint64 pragma(QSqlQuery& query, const char* name)
{
    if (!query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))) || !query.next())
        return -1;
    const qint64 value = query.value(0).toLongLong();
    query.finish();
    return value;
}

} // namespace

bool RecordBookCompaction::prepare(QSqlDatabase& db)
{
    QSqlQuery query(db);
    // The journal is reused from its start after each full copy into the file, but keeps the
    // length of the largest change ever made (an import's hundreds of megabytes) unless told.
    query.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(worthBytes));
    if (pragma(query, "auto_vacuum") == incremental)
        return true;
    if (QFileInfo(db.databaseName()).size() > rebuildLimit)
        return false;
    // Takes effect for a file only through a rebuild (instant for a new, empty one).
    if (!query.exec(QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL")) ||
        !query.exec(QStringLiteral("VACUUM"))) {
        qInfo().noquote() << "record book: cannot be made to give back free space:"
                          << query.lastError().text();
        return false;
    }
    return pragma(query, "auto_vacuum") == incremental;
}

RecordBookCompaction::RecordBookCompaction(const QString& connection,
                                           std::shared_ptr<RecordStaging> staging, QObject* parent)
    : QObject(parent), m_connection(connection), m_staging(std::move(staging))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecordBookCompaction::step);
}

void RecordBookCompaction::changed()
{
    m_going = false;
    m_timer.start(quietMs);
}

// The pages given back are cut from the file only when the journal is copied into it, and the
// journal keeps its own length until it is cut too. Done at once, or not at all if another
// connection is reading: the window must not wait for it, and the next compaction tries again.
void RecordBookCompaction::shortenFiles(QSqlQuery& query)
{
    const qint64 timeout = pragma(query, "busy_timeout");
    query.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    if (query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && query.next() &&
        query.value(0).toInt() != 0)
        qInfo().noquote() << "record book: its journal is in use; it is cut short later";
    query.finish();
    if (timeout >= 0)
        query.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(timeout));
}

void RecordBookCompaction::step()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    const auto turn = m_staging->gate().forWindow();
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const qint64 free = pragma(query, "freelist_count") * pragma(query, "page_size");
    // Begun only for space worth the work, then carried on until none is left.
    if (free <= 0 || (!m_going && free < worthBytes)) {
        if (m_going)
            shortenFiles(query);
        m_going = false;
        return;
    }
    m_going = true;
    RecordBookRows rows(db);
    if (!rows.runToEnd(QStringLiteral("PRAGMA incremental_vacuum(%1)").arg(stepPages))) {
        qInfo().noquote() << "record book: free space could not be given back:" << rows.error();
        return;
    }
    // The next step when the window has nothing else to do.
    m_timer.start(0);
}
