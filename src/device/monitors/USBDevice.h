#pragma once

#include <QMetaType>
#include <QString>

// A USB device as announced by the USB monitor.
struct USBDevice
{
    quint64 id = 0; // bus number and address; unique among the devices attached at one time
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString name; // the product name sysfs gives; empty when there is none

    static quint64 makeId(int busNumber, int address)
    {
        return (quint64(busNumber) << 8) | quint64(address & 0xFF);
    }
};

Q_DECLARE_METATYPE(USBDevice)
