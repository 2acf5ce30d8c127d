#pragma once

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QObject;

// Application-wide notification centre. Delivery is synchronous, on the posting thread, in
// subscription order. Every observer is tied to a QObject: once that object is destroyed its
// handlers are never called again.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariant& object)>;

    static NotificationCenter& defaultCenter();

    void addObserver(QObject* observer, const QString& name, Handler handler);
    void removeObserver(QObject* observer);
    void post(const QString& name, const QVariant& object = QVariant());

private:
    NotificationCenter() = default;

    struct Entry
    {
        QPointer<QObject> observer;
        QString name;
        std::shared_ptr<Handler> handler;
    };

    void dropDestroyed(QObject* observer);

    QMutex m_mutex;
    std::vector<Entry> m_entries;
};
