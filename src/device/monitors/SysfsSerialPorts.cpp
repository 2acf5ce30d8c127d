#include "device/monitors/SysfsSerialPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::optional<QString> readAttribute(const QString& dir, const QString& name)
{
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

// USB ids are written in sysfs as four hexadecimal digits.
std::optional<int> readHexAttribute(const QString& dir, const QString& name)
{
    const std::optional<QString> text = readAttribute(dir, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok, 16);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A serial-core port with type 0 is a reserved slot with no UART behind it.
bool isEmptyUartSlot(const QString& ttyDir)
{
    const std::optional<QString> type = readAttribute(ttyDir, QStringLiteral("type"));
    return type && *type == QLatin1String("0");
}

// Fills the fields still missing from the nearest device, the port's own device first, then its
// parents. The walk ends at the first USB device: its hub and host controller carry the same
// attributes, and a serial number missing on the adapter must not be taken from its hub.
void fillFromDeviceChain(SerialDevice& port, const QString& deviceDir, const QString& devicesTop)
{
    QDir dir(deviceDir);
    while (true) {
        const QString path = dir.absolutePath();
        if (!port.name)
            port.name = readAttribute(path, QStringLiteral("product"));
        if (!port.vendorName)
            port.vendorName = readAttribute(path, QStringLiteral("manufacturer"));
        if (!port.serialNumber)
            port.serialNumber = readAttribute(path, QStringLiteral("serial"));
        if (!port.vendorId)
            port.vendorId = readHexAttribute(path, QStringLiteral("idVendor"));
        if (!port.productId)
            port.productId = readHexAttribute(path, QStringLiteral("idProduct"));
        const bool isUsbDevice = QFileInfo::exists(path + QStringLiteral("/idVendor"));
        if (isUsbDevice || path == devicesTop || !path.startsWith(devicesTop + QLatin1Char('/')) ||
            !dir.cdUp())
            break;
    }
}

} // namespace

namespace SysfsSerialPorts {

std::optional<QList<SerialDevice>> scan(const QString& root)
{
    const QDir ttyClass(root + QStringLiteral("/class/tty"));
    if (!ttyClass.exists())
        return std::nullopt;

    QString devicesTop = QFileInfo(root + QStringLiteral("/devices")).canonicalFilePath();
    if (devicesTop.isEmpty())
        devicesTop = QFileInfo(root).canonicalFilePath();

    QList<SerialDevice> ports;
    const QStringList names =
        ttyClass.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString ttyDir = ttyClass.filePath(name);
        const QString deviceDir = QFileInfo(ttyDir + QStringLiteral("/device")).canonicalFilePath();
        if (deviceDir.isEmpty() || isEmptyUartSlot(ttyDir))
            continue;
        SerialDevice port;
        port.path = QStringLiteral("/dev/") + name;
        fillFromDeviceChain(port, deviceDir, devicesTop);
        ports.append(port);
    }
    return ports;
}

} // namespace SysfsSerialPorts
