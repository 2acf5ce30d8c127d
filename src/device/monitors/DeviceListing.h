#pragma once

#include "device/monitors/HIDDevice.h"
#include "device/monitors/SerialDevice.h"
#include "device/monitors/USBDevice.h"

#include <QList>
#include <QString>

#include <functional>

// The "--list-devices" report: the HID, USB and serial devices the monitors see, with the gauge
// and the devices the user may not open pointed out.
namespace DeviceListing {

struct Snapshot
{
    QList<HIDDevice> hid;
    QList<USBDevice> usb;
    QList<SerialDevice> serial;
};

// One device as the report shows it (without the indent); accessible tells whether this user may
// open the HID node for reading and writing.
QString hidEntry(const HIDDevice& device, bool accessible);
QString usbEntry(const USBDevice& device);
QString serialEntry(const SerialDevice& device);
// "bus 001 device 005" for a USB device id.
QString usbAddress(quint64 id);

// Whether this user may open a device node for reading and writing.
bool isAccessibleNode(const QString& node);

// Asks each monitor for the devices present now.
Snapshot takeSnapshot();

// The report text; isAccessible tells whether a device node can be opened for reading and
// writing by this user.
QString format(const Snapshot& snapshot,
               const std::function<bool(const QString& node)>& isAccessible);

// Writes the report of a snapshot to standard output and returns the process exit code.
int printDeviceListing(const Snapshot& snapshot = takeSnapshot());

} // namespace DeviceListing
