#pragma once

#include "core/base/Alert.h"

#include <QList>
#include <QString>

// Replaces the alert presenter for its lifetime and records every alert instead of showing it.
class AlertRecorder
{
public:
    struct Entry
    {
        QString title;
        QString message;
        AlertStyle style;
    };

    AlertRecorder();
    ~AlertRecorder();
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    const QList<Entry>& alerts() const { return m_alerts; }
    int count() const { return int(m_alerts.size()); }
    Entry last() const { return m_alerts.isEmpty() ? Entry{} : m_alerts.last(); }
    void clear() { m_alerts.clear(); }

private:
    QList<Entry> m_alerts;
    AlertPresenter m_previous;
};
