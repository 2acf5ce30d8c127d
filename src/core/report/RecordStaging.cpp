#include "core/report/RecordStaging.h"

#include "core/base/SqliteConnection.h"
#include "core/report/RecordBookRows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <chrono>
#include <thread>

const QString RecordStaging::table = QStringLiteral("records_import");
const QString RecordStaging::tokenKey = QStringLiteral("staged");
const QString RecordStaging::dropTable = QStringLiteral("DROP TABLE IF EXISTS %1").arg(table);

std::unique_lock<std::mutex> RecordStaging::Gate::forWindow()
{
    ++m_windowWaiting;
    std::unique_lock<std::mutex> lock(m_mutex);
    --m_windowWaiting;
    return lock;
}

std::unique_lock<std::mutex> RecordStaging::Gate::forWorker()
{
    // A mutex is not fair: the worker would take it again at once after each batch.
    while (m_windowWaiting.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_lock<std::mutex>(m_mutex);
}

RecordStaging::RecordStaging(const QString& bookPath) : m_path(bookPath) {}

std::optional<RecordStaging::Staged>
RecordStaging::write(const QList<RecordPtr>& records, bool saved,
                     const std::function<bool(int percent)>& progress)
{
    const QString connection =
        QStringLiteral("gemgauge-record-staging-%1-%2").arg(quintptr(this), 0, 16).arg(++m_runs);
    std::optional<Staged> result;
    {
        QSqlDatabase db = SqliteConnection::add(connection, m_path);
        QSqlQuery query(db);
        const auto run = [&](const QStringList& statements) {
            for (const QString& statement : statements) {
                if (!query.exec(statement)) {
                    qInfo().noquote()
                        << "record book: staging an import failed:" << query.lastError().text();
                    query.exec(QStringLiteral("ROLLBACK"));
                    return false;
                }
            }
            return true;
        };
        const auto removeStaged = [&] {
            const auto lock = m_gate.forWorker();
            run({dropTable});
        };
        // Each batch reaches the disk here, so that the commit taking them over has only its own
        // few pages to wait for on the window's thread.
        bool ok = db.open() && run({QStringLiteral("PRAGMA synchronous=FULL")});
        if (ok) {
            const auto lock = m_gate.forWorker();
            // The index takes whichever of two names the book's own table does not use.
            QString index = QStringLiteral("records_by_order");
            ok = run({QStringLiteral("BEGIN IMMEDIATE"), dropTable,
                      QStringLiteral("DELETE FROM report WHERE name = '%1'").arg(tokenKey)});
            if (ok &&
                query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                          "'index' AND name = '%1'")
                               .arg(index)) &&
                query.next())
                index = QStringLiteral("records_import_by_order");
            query.finish();
            ok = ok && run({RecordBookRows::createTable(table),
                            QStringLiteral("CREATE INDEX %1 ON %2 (ord)").arg(index, table),
                            QStringLiteral("COMMIT")});
        }
        const auto writeBatch = [&](qsizetype first) {
            const auto lock = m_gate.forWorker();
            if (!run({QStringLiteral("BEGIN IMMEDIATE")}))
                return false;
            RecordBookRows rows(db);
            bool written = rows.prepareInsert(table);
            const qsizetype end = std::min(records.size(), first + batchRows);
            // Keys count from 1 in report order, as the book's own rewrite numbers them.
            for (qsizetype row = first; written && row < end; ++row)
                written = rows.insert(double(row + 1), saved, *records.at(row));
            if (!written) {
                qInfo().noquote() << "record book: staging an import failed:" << rows.error();
                query.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
            return run({QStringLiteral("COMMIT")});
        };
        for (qsizetype first = 0; ok && first < records.size(); first += batchRows) {
            ok = (!progress || progress(int(first * 100 / records.size()))) && writeBatch(first);
            // The window's connection to the book waits for the file while a batch is written
            // (adding a record during the import): a pause between batches lets it in (about
            // 1.2 s over 2.5 million rows).
            if (ok)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (ok) {
            const auto lock = m_gate.forWorker();
            ok = query.prepare(
                QStringLiteral("INSERT OR REPLACE INTO report (name, value) VALUES (?, ?)"));
            query.addBindValue(tokenKey);
            query.addBindValue(token);
            ok = ok && query.exec();
        }
        if (ok)
            result = Staged{records, saved, token};
        else if (db.isOpen())
            removeStaged();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}
