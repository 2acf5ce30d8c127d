#include "device/HidapiReadWorker.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>

#include <hidapi.h>

namespace {
// Larger than the gauge's 8-byte reports so that an oversized report is read whole, never cut
// into two readings.
constexpr int ReadBufferSize = 64;
// Short enough that a queued output report and a stop request are served promptly.
constexpr int ReadTimeoutMs = 10;

std::atomic_int aliveWorkers{0};
} // namespace

HidapiReadWorker::HidapiReadWorker(hid_device_* device, quint64 session)
    : m_device(device), m_session(session)
{
    ++aliveWorkers;
}

HidapiReadWorker::~HidapiReadWorker()
{
    --aliveWorkers;
}

int HidapiReadWorker::alive()
{
    return aliveWorkers.load();
}

void HidapiReadWorker::run()
{
    unsigned char buffer[ReadBufferSize];
    while (!m_stop.load()) {
        writePending();
        if (m_stop.load())
            return;
        const int count = hid_read_timeout(m_device, buffer, sizeof buffer, ReadTimeoutMs);
        if (count < 0) {
            Q_EMIT readFailed(m_session);
            return;
        }
        if (count > 0)
            Q_EMIT reportRead(m_session, QByteArray(reinterpret_cast<const char*>(buffer), count));
    }
}

void HidapiReadWorker::requestStop()
{
    m_stop.store(true);
}

void HidapiReadWorker::queueWrite(const QByteArray& report)
{
    QMutexLocker lock(&m_mutex);
    m_pending = report;
}

void HidapiReadWorker::writePending()
{
    std::optional<QByteArray> report;
    {
        QMutexLocker lock(&m_mutex);
        report.swap(m_pending);
    }
    // The gauge acts on the reports; whether it accepted one is not checked, and a gauge that
    // is gone shows up as a read error.
    if (report)
        hid_write(m_device, reinterpret_cast<const unsigned char*>(report->constData()),
                  size_t(report->size()));
}

bool HidapiReadWorker::stop(QThread* thread, HidapiReadWorker* worker, hid_device_* device,
                            int waitMs)
{
    auto cleanUp = [thread, worker, device] {
        delete worker;
        if (device)
            hid_close(device);
        thread->deleteLater();
    };
    // Connected before the wait, so that a thread ending just after it is still cleaned up.
    const QMetaObject::Connection late =
        QObject::connect(thread, &QThread::finished, thread, cleanUp, Qt::QueuedConnection);
    worker->requestStop();
    thread->quit();
    if (thread->wait(QDeadlineTimer(waitMs))) {
        QObject::disconnect(late);
        delete worker;
        if (device)
            hid_close(device);
        delete thread;
        return true;
    }
    // The window must not wait for a gauge that does not answer; nothing else holds the thread.
    thread->setParent(nullptr);
    qWarning().noquote() << QStringLiteral("The gauge reader did not stop within %1 ms; it is "
                                           "left to finish on its own.")
                                .arg(waitMs);
    return false;
}
