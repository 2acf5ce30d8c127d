/*
 * Maps notification names to handlers registered per QObject, with one mutex guarding the
 * registry. addObserver wraps each handler in a shared pointer and hooks the observer's destroyed
 * signal on its first registration, so that dead entries get purged. post copies the matching
 * handlers under the lock and calls them after releasing it, which lets a handler register, remove
 * or post without deadlocking.
 */
#include "core/NotificationCenter.h"

#include <QMutexLocker>
#include <QObject>

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler)
{
    // A null observer or an empty handler is ignored without any message.
    if (!observer || !handler)
        return;
    bool firstEntryForObserver = false;
    {
        QMutexLocker lock(&m_mutex);
        // Computed before the push, so the destroyed connection is made only for the observer's
        // first entry and not once per name.
        firstEntryForObserver = std::none_of(m_entries.begin(), m_entries.end(),
                                             [observer](const Entry& e) { return e.observer == observer; });
        m_entries.push_back({observer, name, std::make_shared<Handler>(std::move(handler))});
    }
    if (firstEntryForObserver) {
        // Keep the registry small; QPointer already guarantees a dead observer is never called.
        QObject::connect(observer, &QObject::destroyed, observer,
                         [this, observer] { dropDestroyed(observer); }, Qt::DirectConnection);
    }
}

void NotificationCenter::removeObserver(QObject* observer)
{
    QMutexLocker lock(&m_mutex);
    // Removes every name registered for the observer at once; the API offers no removal by name.
    std::erase_if(m_entries, [observer](const Entry& e) { return e.observer == observer; });
}

// Ignores its argument and purges every entry whose observer pointer has become null, which can
// clear several dead observers in one pass.
void NotificationCenter::dropDestroyed(QObject*)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [](const Entry& e) { return e.observer.isNull(); });
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    // Snapshot the matching handlers so that a handler may subscribe, unsubscribe or post again.
    std::vector<std::pair<QPointer<QObject>, std::shared_ptr<Handler>>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const Entry& e : m_entries) {
            // Skips entries whose observers are dead but not yet purged.
            if (e.name == name && !e.observer.isNull())
                targets.emplace_back(e.observer, e.handler);
        }
    }
    for (const auto& [observer, handler] : targets) {
        // Checked again because an earlier handler in the same post may have destroyed this
        // observer.
        if (!observer.isNull())
            (*handler)(object);
    }
}
