#pragma once

#include "device/monitors/MonitorThread.h"
#include "device/monitors/USBDevice.h"
#include "device/monitors/USBMonitorData.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// Watches the USB devices of the given vendor/product pairs on its own thread: the devices
// present at start are announced once, then every arrival (after opening the device) and every
// departure. Uses libusb hotplug events where the system has them, polling otherwise. The
// signals are emitted on the monitor's thread.
class USBDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    explicit USBDeviceMonitor(QList<USBMonitorData> watched, QObject* parent = nullptr);
    ~USBDeviceMonitor() override;

    // Starts watching on the monitor's own thread; does nothing while already running.
    void start();
    // Ends the watch, closes the opened devices, releases libusb and joins the thread.
    void stop();
    bool isRunning() const;

    const QList<USBMonitorData>& watched() const { return m_watched; }

    // Every USB device present now, without opening any. Empty when USB cannot be reached.
    static QList<USBDevice> presentDevices();

    // The product name of a device as sysfs under sysfsRoot gives it, from its bus number and
    // port path (empty for a root hub); nothing when sysfs has none.
    static std::optional<QString> productName(int busNumber, const QList<int>& portPath,
                                              const QString& sysfsRoot = QStringLiteral("/sys"));

Q_SIGNALS:
    void deviceAdded(const USBDevice& device);
    // Carries the id (bus number and address) the device had.
    void deviceRemoved(quint64 id);

private:
    void run();

    const QList<USBMonitorData> m_watched;
    MonitorThread m_thread;
};
