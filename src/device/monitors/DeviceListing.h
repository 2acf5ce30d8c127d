#pragma once

#include "device/monitors/HIDDevice.h"
#include "device/monitors/SerialDevice.h"
#include "device/monitors/USBDevice.h"

#include <QList>
#include <QString>

#include <functional>

class QTextStream;

// The "--list-devices" report: the HID, USB and serial devices the monitors see, with the gauge
// and the devices the user may not open pointed out.
namespace DeviceListing {

struct Snapshot
{
    QList<HIDDevice> hid;
    QList<USBDevice> usb;
    QList<SerialDevice> serial;
};

// Asks each monitor for the devices present now.
Snapshot takeSnapshot();

// The report text; isAccessible tells whether a device node can be opened for reading and
// writing by this user.
QString format(const Snapshot& snapshot, const std::function<bool(const QString& node)>& isAccessible);

// Takes a snapshot, writes its report to standard output and returns the process exit code.
int printDeviceListing();

} // namespace DeviceListing
