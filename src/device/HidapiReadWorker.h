#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <optional>

class QThread;
struct hid_device_;

// Runs on the backend's worker thread and owns all I/O on one open HID device: reads input
// reports with a short timeout and writes the output reports queued from the main thread.
// A read error means the device is gone; the loop then reports it once and ends.
// Output reports are polls: only the newest one waits, so a gauge that stalls its writes
// (the kernel waits up to 5 s each) never builds a queue the stop would have to wait out.
class HidapiReadWorker : public QObject
{
    Q_OBJECT
public:
    HidapiReadWorker(hid_device_* device, quint64 session);
    ~HidapiReadWorker() override;

    void run();
    void requestStop();
    // Thread-safe; report is the full buffer including the leading report id. Replaces a
    // report still waiting.
    void queueWrite(const QByteArray& report);

    // Stops the worker's thread, then deletes worker and thread and closes the device. Waits at
    // most waitMs: a worker stuck in a stalled call is left to finish on its own (it then
    // cleans up the same way, on the thread's owner's event loop) with a console line. True
    // when it stopped in time.
    static bool stop(QThread* thread, HidapiReadWorker* worker, hid_device_* device, int waitMs);

    // Workers not yet deleted, stopped or not: hidapi must stay initialised while any exists.
    static int alive();

Q_SIGNALS:
    void reportRead(quint64 session, const QByteArray& report);
    void readFailed(quint64 session);

private:
    void writePending();

    hid_device_* const m_device;
    const quint64 m_session;
    std::atomic_bool m_stop{false};
    QMutex m_mutex;
    std::optional<QByteArray> m_pending;
};
