#pragma once

#include "device/monitors/MonitorThread.h"
#include "device/monitors/USBDevice.h"
#include "device/monitors/USBMonitorData.h"

#include <QList>
#include <QString>

#include <optional>

// Watches the USB devices of the given vendor/product pairs on its own thread: the devices
// present at start are reported once, then every arrival (after opening the device) posts
// "USBDeviceConnected" ({"device": USBDevice}) and every departure "USBDeviceDisconnected"
// ({"id": id}). Uses libusb hotplug events where the system has them, polling otherwise.
// Nothing in the application starts one.
class USBDeviceMonitor
{
public:
    explicit USBDeviceMonitor(QList<USBMonitorData> vp);
    ~USBDeviceMonitor();

    USBDeviceMonitor(const USBDeviceMonitor&) = delete;
    USBDeviceMonitor& operator=(const USBDeviceMonitor&) = delete;

    // Starts watching on the monitor's own thread; does nothing while already running.
    void start();
    // Ends the watch, closes the opened devices, releases libusb and joins the thread.
    void stop();
    bool isRunning() const;

    const QList<USBMonitorData>& vp() const { return m_vp; }

    // Every USB device present now, without opening any. Empty when USB cannot be reached.
    static QList<USBDevice> presentDevices();

    // The product name of a device as sysfs under sysfsRoot gives it, from its bus number and
    // port path (empty for a root hub); nothing when sysfs has none.
    static std::optional<QString> productName(int busNumber, const QList<int>& portPath,
                                              const QString& sysfsRoot = QStringLiteral("/sys"));

private:
    void run();

    const QList<USBMonitorData> m_vp;
    MonitorThread m_thread;
};
