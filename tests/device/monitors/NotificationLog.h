/*
 * Subscribes to the default NotificationCenter under each given name and keeps every posted
 * notification with its payload and the thread that posted it. A mutex guards the list, so posts
 * from other threads can interleave with the test thread reading it through entries or draining it
 * with take. Destruction unsubscribes the log from every name at once.
 */
#pragma once

#include "core/NotificationCenter.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <utility>

// Records the notifications of the given names, from whichever thread posts them.
class NotificationLog : public QObject
{
public:
    struct Entry
    {
        QString name;
        QVariant object;
        QThread* thread = nullptr;
    };

    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names) {
            // Each callback captures its own name, since the center hands it only the payload.
            NotificationCenter::defaultCenter().addObserver(this, name, [this, name](const QVariant& object) {
                QMutexLocker lock(&m_mutex);
                m_entries.append({name, object, QThread::currentThread()});
            });
        }
    }

    ~NotificationLog() override { NotificationCenter::defaultCenter().removeObserver(this); }

    QList<Entry> entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }

    qsizetype count() const { return entries().size(); }

    QList<Entry> take()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_entries, {});
    }

private:
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};
