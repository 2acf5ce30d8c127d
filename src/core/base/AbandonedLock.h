#pragma once

#include <QString>

// A QLockFile whose owner cannot be judged (empty or unreadable, or written under another host
// name) is never stale to Qt when its stale time is 0, and only after the stale time otherwise:
// one left by a crash, a renamed machine or a home shared between machines would block its file
// for good or freeze the next write. This removes such a lock when no live process holds it.
namespace AbandonedLock {

// Removes the lock at lockPath when its owner cannot be judged from its contents and nobody
// holds its native lock (Qt's own removal rule), telling the console why; `what` names the
// locked file in that line. True when a lock was taken away.
bool remove(const QString& lockPath, const QString& what);

} // namespace AbandonedLock
