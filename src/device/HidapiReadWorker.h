#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>

struct hid_device_;

// Runs on the backend's worker thread and owns all I/O on one open HID device: reads input
// reports with a short timeout and writes the output reports queued from the main thread.
// A read error means the device is gone; the loop then reports it once and ends.
class HidapiReadWorker : public QObject
{
    Q_OBJECT
public:
    HidapiReadWorker(hid_device_* device, quint64 session);

    void run();
    void requestStop();
    // Thread-safe; report is the full buffer including the leading report id.
    void queueWrite(const QByteArray& report);

Q_SIGNALS:
    void reportRead(quint64 session, const QByteArray& report);
    void readFailed(quint64 session);

private:
    void writePending();

    hid_device_* const m_device;
    const quint64 m_session;
    std::atomic_bool m_stop{false};
    QMutex m_mutex;
    QList<QByteArray> m_writes;
};
