#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QThread>

#include <utility>

// Records what a monitor announced and the thread it announced it on, from whichever thread that
// is (QSignalSpy must not be fed from another thread).
class EmissionLog
{
public:
    struct Entry
    {
        QString text;
        QThread* thread = nullptr;
    };

    void append(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        m_entries.append({text, QThread::currentThread()});
    }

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
