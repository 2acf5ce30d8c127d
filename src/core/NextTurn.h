#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

// Runs fn on the next turn of context's event loop. Calls queued this way run in the order
// they were queued; nothing runs if context is destroyed first.
template <typename Fn>
void runOnNextTurn(QObject* context, Fn&& fn)
{
    QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::QueuedConnection);
}
