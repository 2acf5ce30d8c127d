#pragma once

#include "device/GaugeBackend.h"

#include <QList>
#include <QMutex>
#include <QThread>

// A software gauge for users without the hardware and for tests. It goes through the same
// connector code as the real gauge: it can be plugged in or out, holds a position in hundredths
// of a millimetre, and "measures" by sending an 8-byte input report from its own worker thread,
// so readings reach the connector through the same queued path. Lives on the main thread.
class SimulatedGaugeBackend : public GaugeBackend
{
    Q_OBJECT
public:
    explicit SimulatedGaugeBackend(QObject* parent = nullptr);
    ~SimulatedGaugeBackend() override;

    UsbPreparation prepareUsb() override;
    HidOpening openHid(quint64 session) override;
    void sendOutputReport(const QByteArray& report) override;
    void closeHid() override;

    static constexpr int MaxMagnitude = 0x7FFF;
    // The gauge's report for a position: bytes 0 and 1 hold the 15-bit magnitude (clamped),
    // bit 0x80 of byte 1 the sign; the other six bytes are zero.
    static QByteArray encodeReport(int hundredths);

    bool isPlugged() const { return m_plugged; }
    // Unplugging an open gauge makes it report its removal, as real hardware would.
    void setPlugged(bool plugged);
    bool isOpen() const { return m_session != 0; }

    int position() const { return m_position; }
    void setPosition(int hundredths);
    QString productName() const { return m_productName; }
    void setProductName(const QString& name) { m_productName = name; }

    // Sends the report for the current position; nothing when the gauge is not open.
    void measure();
    // Sends any bytes as an input report (short, empty and oversized ones included).
    void injectReport(const QByteArray& report);

    // Results handed out by the next USB preparations, in order; afterwards the plug state decides.
    void queueUsbPreparations(const QList<UsbPreparation>& results);

    // Output reports received so far, oldest first. Safe to call from any thread.
    QList<QByteArray> outputReports() const;
    void clearOutputReports();

    // Returns once everything sent so far has left the worker thread (it may still be queued
    // for the main thread).
    void waitForWorker();

Q_SIGNALS:
    void outputReportReceived(const QByteArray& report);
    void pluggedChanged(bool plugged);
    void openChanged(bool open);

private:
    void sendFromWorker(const QByteArray& report);

    QThread m_thread;
    QObject* m_worker = nullptr;
    bool m_plugged = true;
    int m_position = 0;
    quint64 m_session = 0;
    QString m_productName = QStringLiteral("Simulated Gauge");
    QList<UsbPreparation> m_usbResults;

    mutable QMutex m_outputMutex;
    QList<QByteArray> m_outputReports;
};
