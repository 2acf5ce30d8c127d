/*
 * Polls the sysfs tty ports through SysfsSerialPorts on a MonitorThread and compares each result
 * with the last kept list. The mutex guards the list, the interval and the filter, which the
 * scanning thread reads while other threads set them. It is not held while signals are emitted.
 */
#include "device/monitors/SerialDeviceMonitor.h"

#include "device/monitors/SysfsSerialPorts.h"

#include <QMutexLocker>

#include <cmath>
#include <limits>

SerialDeviceMonitor::SerialDeviceMonitor(QString sysfsRoot, QObject* parent)
    : QObject(parent), m_sysfsRoot(std::move(sysfsRoot)),
      m_thread(QStringLiteral("SerialDeviceMonitor"))
{
}

SerialDeviceMonitor::~SerialDeviceMonitor()
{
    stop();
}

void SerialDeviceMonitor::start()
{
    m_thread.start([this] { run(); });
}

void SerialDeviceMonitor::stop()
{
    m_thread.stop();
}

bool SerialDeviceMonitor::isRunning() const
{
    return m_thread.isRunning();
}

void SerialDeviceMonitor::run()
{
    // The interval is read again each pass, so a change applies from the next pause on. For
    // example, 0.25 s becomes 250000 µs.
    do {
        scan();
    } while (m_thread.pause(std::chrono::microseconds(
        static_cast<qint64>(std::llround(double(portUsageIntervalTime()) * 1'000'000.0)))));
}

void SerialDeviceMonitor::scan()
{
    std::optional<QList<SerialDevice>> found = SysfsSerialPorts::scan(m_sysfsRoot);
    // An unreadable tty class is a failed request, not a machine without ports.
    if (!found)
        return;

    Filter filter;
    QList<SerialDevice> known;
    {
        QMutexLocker lock(&m_mutex);
        filter = m_filterDevices;
        known = m_serialDevices;
    }
    // The filter runs outside the lock, on the scanning thread.
    const QList<SerialDevice> current = filter ? filter(*found) : *found;

    for (const SerialDevice& device : known) {
        // contains() compares paths only, so a port whose attributes change under the same path is
        // never reported.
        if (!current.contains(device))
            Q_EMIT deviceRemoved(device);
    }
    for (const SerialDevice& device : current) {
        if (!known.contains(device))
            Q_EMIT deviceAdded(device);
    }

    // The list is replaced only after every signal of this pass is emitted.
    QMutexLocker lock(&m_mutex);
    m_serialDevices = current;
}

QList<SerialDevice> SerialDeviceMonitor::serialDevices() const
{
    QMutexLocker lock(&m_mutex);
    return m_serialDevices;
}

float SerialDeviceMonitor::portUsageIntervalTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_portUsageIntervalTime;
}

bool SerialDeviceMonitor::setPortUsageIntervalTime(float seconds)
{
    // The limit is 4294967295 µs, about 4295 s.
    constexpr double maxMicroseconds = std::numeric_limits<quint32>::max();
    // isfinite rejects NaN and infinities before any comparison.
    if (!std::isfinite(seconds) || seconds < 0.0f ||
        double(seconds) * 1'000'000.0 > maxMicroseconds)
        return false;
    QMutexLocker lock(&m_mutex);
    m_portUsageIntervalTime = seconds;
    return true;
}

void SerialDeviceMonitor::setFilterDevices(Filter filter)
{
    QMutexLocker lock(&m_mutex);
    m_filterDevices = std::move(filter);
}

QList<SerialDevice> SerialDeviceMonitor::presentDevices(const QString& sysfsRoot)
{
    // A missing tty class gives an empty list here, whereas scan() treats it as a failed scan.
    return SysfsSerialPorts::scan(sysfsRoot).value_or(QList<SerialDevice>());
}
