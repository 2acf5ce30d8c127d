#include "device/HidapiReadWorker.h"

#include <hidapi.h>

namespace {
// Larger than the gauge's 8-byte reports so that an oversized report is read whole, never cut
// into two readings.
constexpr int ReadBufferSize = 64;
// Short enough that queued output reports and a stop request are served promptly.
constexpr int ReadTimeoutMs = 10;
} // namespace

HidapiReadWorker::HidapiReadWorker(hid_device_* device, quint64 session)
    : m_device(device), m_session(session)
{
}

void HidapiReadWorker::run()
{
    unsigned char buffer[ReadBufferSize];
    while (!m_stop.load()) {
        writePending();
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
    m_writes.append(report);
}

void HidapiReadWorker::writePending()
{
    QList<QByteArray> writes;
    {
        QMutexLocker lock(&m_mutex);
        writes.swap(m_writes);
    }
    // The gauge acts on the reports; whether it accepted one is not checked, and a gauge that
    // is gone shows up as a read error.
    for (const QByteArray& report : writes)
        hid_write(m_device, reinterpret_cast<const unsigned char*>(report.constData()),
                  size_t(report.size()));
}
