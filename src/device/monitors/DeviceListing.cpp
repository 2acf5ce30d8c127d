#include "device/monitors/DeviceListing.h"

#include "device/HIDDeviceConnector.h"
#include "device/monitors/HIDDeviceMonitor.h"
#include "device/monitors/SerialDeviceMonitor.h"
#include "device/monitors/USBDeviceMonitor.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

QString hexId(int value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

bool isGauge(int vendorId, int productId)
{
    return vendorId == HIDDeviceConnector::VendorID && productId == HIDDeviceConnector::ProductID;
}

QString quotedOrUnnamed(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("(no name)")
                          : QLatin1Char('"') + name + QLatin1Char('"');
}

void appendSection(QStringList& lines, const QString& title, const QStringList& entries)
{
    lines.append(title);
    if (entries.isEmpty())
        lines.append(QStringLiteral("  none found"));
    for (const QString& entry : entries)
        lines.append(QStringLiteral("  ") + entry);
}

} // namespace

namespace DeviceListing {

QString hidEntry(const HIDDevice& device, bool accessible)
{
    QString entry = QStringLiteral("%1  %2:%3  %4")
                        .arg(device.device, hexId(device.vendorId), hexId(device.productId),
                             quotedOrUnnamed(device.name));
    if (isGauge(device.vendorId, device.productId))
        entry += QStringLiteral("  [gauge]");
    if (!accessible)
        entry += QStringLiteral("  [no read/write permission]");
    return entry;
}

QString usbAddress(quint64 id)
{
    return QStringLiteral("bus %1 device %2")
        .arg(id >> 8, 3, 10, QLatin1Char('0'))
        .arg(id & 0xFF, 3, 10, QLatin1Char('0'));
}

QString usbEntry(const USBDevice& device)
{
    QString entry = QStringLiteral("%1  %2:%3  %4")
                        .arg(usbAddress(device.id), hexId(device.vendorId), hexId(device.productId),
                             quotedOrUnnamed(device.name));
    if (isGauge(device.vendorId, device.productId))
        entry += QStringLiteral("  [gauge]");
    return entry;
}

QString serialEntry(const SerialDevice& device)
{
    QString entry = device.path;
    if (device.vendorId && device.productId)
        entry += QStringLiteral("  %1:%2").arg(hexId(*device.vendorId), hexId(*device.productId));
    if (device.name)
        entry += QStringLiteral("  ") + quotedOrUnnamed(*device.name);
    if (device.vendorName && !device.vendorName->isEmpty())
        entry += QStringLiteral("  by ") + *device.vendorName;
    if (device.serialNumber && !device.serialNumber->isEmpty())
        entry += QStringLiteral("  serial ") + *device.serialNumber;
    return entry;
}

bool isAccessibleNode(const QString& node)
{
    const QFileInfo info(node);
    return info.isReadable() && info.isWritable();
}

Snapshot takeSnapshot()
{
    return {HIDDeviceMonitor::presentDevices(), USBDeviceMonitor::presentDevices(),
            SerialDeviceMonitor::presentDevices()};
}

QString format(const Snapshot& snapshot,
               const std::function<bool(const QString& node)>& isAccessible)
{
    QStringList lines;

    QStringList hid;
    for (const HIDDevice& device : snapshot.hid)
        hid.append(hidEntry(device, isAccessible(device.device)));
    appendSection(lines, QStringLiteral("HID devices:"), hid);

    QStringList usb;
    for (const USBDevice& device : snapshot.usb)
        usb.append(usbEntry(device));
    appendSection(lines, QStringLiteral("USB devices:"), usb);

    QStringList serial;
    for (const SerialDevice& device : snapshot.serial)
        serial.append(serialEntry(device));
    appendSection(lines, QStringLiteral("Serial devices:"), serial);

    const bool gaugeOnUsb =
        std::any_of(snapshot.usb.begin(), snapshot.usb.end(),
                    [](const USBDevice& d) { return isGauge(d.vendorId, d.productId); });
    const bool gaugeOnHid =
        std::any_of(snapshot.hid.begin(), snapshot.hid.end(),
                    [](const HIDDevice& d) { return isGauge(d.vendorId, d.productId); });
    if (gaugeOnUsb && !gaugeOnHid)
        lines.append(
            QStringLiteral("The gauge is on the USB bus but no HID device node was made for it."));

    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int printDeviceListing(const Snapshot& snapshot)
{
    const QString text = format(snapshot, isAccessibleNode);
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace DeviceListing
