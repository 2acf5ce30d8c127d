#pragma once

#include "core/report/RecordStaging.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSqlDatabase;
class QSqlQuery;

// Gives the record book's free pages back to the disk. A large report cleared or replaced
// leaves hundreds of megabytes free inside the file, which SQLite otherwise keeps for ever.
// Once the book has been quiet for a moment it moves pages from the end of the file into the
// free ones and cuts the file short, a few megabytes at a time from the window's idle time, so
// that the window never waits for more than one step.
class RecordBookCompaction : public QObject
{
    Q_OBJECT

public:
    // Free space worth giving back, and the pages moved in one step (4 KiB each).
    static constexpr qint64 worthBytes = 8 << 20;
    static constexpr int stepPages = 1024;
    // How long the book stays quiet before compacting begins.
    static constexpr int quietMs = 2000;

    // Makes a book that gives back free pages (SQLite's incremental auto-vacuum) of a new book,
    // or of an older one while it is small enough to rebuild at once; true when it does.
    static bool prepare(QSqlDatabase& db);

    RecordBookCompaction(const QString& connection, std::shared_ptr<RecordStaging> staging,
                         QObject* parent = nullptr);

    // After each change: compacting waits until the book is quiet again.
    void changed();
    bool isPending() const { return m_timer.isActive(); }

private:
    void step();
    void shortenFiles(QSqlQuery& query);

    QString m_connection;
    std::shared_ptr<RecordStaging> m_staging;
    QTimer m_timer;
    bool m_going = false;
};
