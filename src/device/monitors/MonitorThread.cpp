/*
 * Runs one body on a QThread. stop() and pause() share a flag, a mutex and a wait condition, so a
 * pausing loop ends promptly when stopped.
 */
#include "device/monitors/MonitorThread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

MonitorThread::MonitorThread(QString name) : m_name(std::move(name)) {}

MonitorThread::~MonitorThread()
{
    stop();
}

bool MonitorThread::start(std::function<void()> body)
{
    if (isRunning())
        return false;
    // A finished thread still held is joined before its object is replaced.
    if (m_thread)
        m_thread->wait();
    // The flag is cleared before the new thread starts, so an earlier stop cannot end the new loop
    // at its first pause.
    m_stopRequested = false;
    m_thread.reset(QThread::create(std::move(body)));
    m_thread->setObjectName(m_name);
    m_thread->start();
    return true;
}

void MonitorThread::stop(const std::function<void()>& wake)
{
    if (!m_thread)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_stopRequested = true;
        // The wake happens under the mutex, so a waiting pause() wakes at once.
        m_wakeUp.wakeAll();
    }
    if (wake)
        wake();
    m_thread->wait();
    m_thread.reset();
}

bool MonitorThread::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

bool MonitorThread::pause(std::chrono::microseconds duration)
{
    QMutexLocker lock(&m_mutex);
    // The flag is checked under the mutex stop() takes, so a stop between the check and the wait
    // cannot be missed.
    const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::nanoseconds>(duration));
    while (!m_stopRequested.load()) {
        // wait() returns false at the deadline. A wakeup that comes without a stop loops back and
        // waits until the same deadline.
        if (!m_wakeUp.wait(&m_mutex, deadline))
            break;
    }
    return !m_stopRequested.load();
}
