#pragma once

#include "device/monitors/MonitorThread.h"
#include "device/monitors/SerialDevice.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

// Watches the serial ports by polling sysfs on its own thread and announces every port that
// disappears or appears; the first scan announces the ports present. The signals are emitted on
// the thread that scans.
class SerialDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    using Filter = std::function<QList<SerialDevice>(const QList<SerialDevice>&)>;

    // sysfsRoot is where sysfs is mounted; tests point it at a fixture tree.
    explicit SerialDeviceMonitor(QString sysfsRoot = QStringLiteral("/sys"),
                                 QObject* parent = nullptr);
    ~SerialDeviceMonitor() override;

    // Starts polling on the monitor's own thread; does nothing while already running.
    void start();
    // Ends the polling loop and joins its thread. The known ports are kept.
    void stop();
    bool isRunning() const;

    // One polling step: lists the ports, applies the filter, announces the removed ports and then
    // the added ones, and keeps the new list. The loop calls it; call it directly only while
    // stopped.
    void scan();

    QList<SerialDevice> serialDevices() const;

    float portUsageIntervalTime() const;
    // Seconds between two scans. Refused (returns false) unless finite, non-negative and at
    // most 2^32 - 1 microseconds.
    bool setPortUsageIntervalTime(float seconds);

    // Narrows each scan's result before it is compared with the known ports.
    void setFilterDevices(Filter filter);

    // The ports present now, unfiltered, without announcing anything.
    static QList<SerialDevice> presentDevices(const QString& sysfsRoot = QStringLiteral("/sys"));

Q_SIGNALS:
    void deviceAdded(const SerialDevice& device);
    // Carries the port's fields as the last scan that saw it found them.
    void deviceRemoved(const SerialDevice& device);

private:
    void run();

    const QString m_sysfsRoot;
    mutable QMutex m_mutex;
    QList<SerialDevice> m_serialDevices;
    float m_portUsageIntervalTime = 0.25f;
    Filter m_filterDevices;
    MonitorThread m_thread;
};
