#pragma once

#include "device/monitors/DeviceListing.h"
#include "device/monitors/HIDDeviceMonitor.h"
#include "device/monitors/SerialDeviceMonitor.h"
#include "device/monitors/USBDeviceMonitor.h"

#include <QObject>
#include <QSet>
#include <QString>

// "--list-devices --watch": follows the gauge on the HID and USB side and every serial port, and
// describes each one added or removed in one line, in the listing's words. Lines arrive on the
// thread the watch lives on, through its event loop.
class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    // sysfsRoot is where sysfs is mounted; tests point it at a fixture tree.
    explicit DeviceWatch(const QString& sysfsRoot = QStringLiteral("/sys"),
                         QObject* parent = nullptr);

    // Devices of the listing just printed are not announced again as added.
    void start(const DeviceListing::Snapshot& listed);
    // Stops every monitor and joins its thread.
    void stop();

Q_SIGNALS:
    // "HID device added: /dev/hidraw3  04d8:fdfa  "Gauge"  [gauge]", "Serial device removed:
    // /dev/ttyUSB0", ...
    void deviceChanged(const QString& line);

private:
    // What the listing showed and the monitors have not announced yet.
    QSet<QString> m_listedHid;    // device nodes
    QSet<QString> m_listedUsb;    // bus addresses
    QSet<QString> m_listedSerial; // port paths
    HIDDeviceMonitor m_hid;
    USBDeviceMonitor m_usb;
    SerialDeviceMonitor m_serial;
};
