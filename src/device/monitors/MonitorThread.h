#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

// The dedicated thread a device monitor runs its loop on. The loop polls stopRequested() or
// waits through pause(), which returns early as soon as stop() is called; stop() then joins the
// thread, so nothing of the monitor runs once it returns.
class MonitorThread
{
public:
    explicit MonitorThread(QString name);
    ~MonitorThread();

    MonitorThread(const MonitorThread&) = delete;
    MonitorThread& operator=(const MonitorThread&) = delete;

    // Runs body on a new thread. Returns false (and does nothing) while a loop is still running.
    bool start(std::function<void()> body);

    // Asks the loop to end, calls wake (to break a blocking wait of the loop's own), and joins.
    // Safe to call when not running and more than once; must not be called from the loop itself.
    void stop(const std::function<void()>& wake = {});

    bool isRunning() const;
    bool stopRequested() const { return m_stopRequested.load(); }

    // Sleeps for the given time unless a stop is requested. Returns true when the loop goes on.
    bool pause(std::chrono::microseconds duration);

private:
    QString m_name;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stopRequested{false};
    QMutex m_mutex;
    QWaitCondition m_wakeUp;
};
