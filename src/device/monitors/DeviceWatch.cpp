/*
 * Turns the add and remove signals of three monitors into one-line reports for the watch mode. The
 * HID and USB monitors are filtered on the connector's vendor and product ids, while the serial
 * monitor sees every port. start() fills one set per monitor with the keys of the devices the
 * listing printed, then starts the monitors. An "added" signal whose key is still in its set is
 * swallowed and removes the key, so the monitors' first announcements do not repeat the listing.
 */
#include "device/monitors/DeviceWatch.h"

#include "device/HIDDeviceConnector.h"

DeviceWatch::DeviceWatch(const QString& sysfsRoot, QObject* parent)
    : QObject(parent), m_hid({{HIDDeviceConnector::VendorID, HIDDeviceConnector::ProductID,
                               std::nullopt, std::nullopt}}),
      m_usb({{HIDDeviceConnector::VendorID, HIDDeviceConnector::ProductID}}), m_serial(sysfsRoot)
{
    // The monitors emit on their own threads; these connections queue the lines to this thread,
    // so they come out one at a time.
    connect(&m_hid, &HIDDeviceMonitor::deviceAdded, this, [this](const HIDDevice& device) {
        // remove() returns true only when the key was there, and it also consumes the key, so the
        // same node added again later is reported.
        if (m_listedHid.remove(device.device)) // already listed
            return;
        // Accessibility is checked when the line is built, that is when the addition is handled.
        Q_EMIT deviceChanged(
            QStringLiteral("HID device added: ") +
            DeviceListing::hidEntry(device, DeviceListing::isAccessibleNode(device.device)));
    });
    connect(&m_hid, &HIDDeviceMonitor::deviceRemoved, this, [this](const HIDDevice& device) {
        // A listed device that vanishes before its first announcement loses its key here, so its
        // return is reported as an addition.
        m_listedHid.remove(device.device);
        Q_EMIT deviceChanged(QStringLiteral("HID device removed: ") +
                             DeviceListing::hidEntry(device, true));
    });
    connect(&m_usb, &USBDeviceMonitor::deviceAdded, this, [this](const USBDevice& device) {
        // The key is the bus address text, built by usbAddress() exactly as start() builds it;
        // both sides must use the same formatting.
        if (m_listedUsb.remove(DeviceListing::usbAddress(device.id))) // already listed
            return;
        Q_EMIT deviceChanged(QStringLiteral("USB device added: ") +
                             DeviceListing::usbEntry(device));
    });
    connect(&m_usb, &USBDeviceMonitor::deviceRemoved, this, [this](quint64 id) {
        m_listedUsb.remove(DeviceListing::usbAddress(id));
        // The removal signal carries only the id, so the line gives the bus address alone.
        Q_EMIT deviceChanged(QStringLiteral("USB device removed: ") +
                             DeviceListing::usbAddress(id));
    });
    connect(&m_serial, &SerialDeviceMonitor::deviceAdded, this, [this](const SerialDevice& device) {
        if (m_listedSerial.remove(device.path)) // already listed
            return;
        Q_EMIT deviceChanged(QStringLiteral("Serial device added: ") +
                             DeviceListing::serialEntry(device));
    });
    connect(&m_serial, &SerialDeviceMonitor::deviceRemoved, this,
            [this](const SerialDevice& device) {
                m_listedSerial.remove(device.path);
                Q_EMIT deviceChanged(QStringLiteral("Serial device removed: ") +
                                     DeviceListing::serialEntry(device));
            });
}

// The sets are cleared and refilled on every call, so only the latest listing is suppressed.
void DeviceWatch::start(const DeviceListing::Snapshot& listed)
{
    // The monitors announce what is present when they start; the listing has shown that already.
    m_listedHid.clear();
    m_listedUsb.clear();
    m_listedSerial.clear();
    for (const HIDDevice& device : listed.hid)
        m_listedHid.insert(device.device);
    for (const USBDevice& device : listed.usb)
        m_listedUsb.insert(DeviceListing::usbAddress(device.id));
    for (const SerialDevice& device : listed.serial)
        m_listedSerial.insert(device.path);
    // The sets are complete before any monitor thread runs.
    m_hid.start();
    m_usb.start();
    m_serial.start();
}

// Each monitor is joined in turn. Lines already queued to this object's thread can still arrive
// after this returns.
void DeviceWatch::stop()
{
    m_hid.stop();
    m_usb.stop();
    m_serial.stop();
}
