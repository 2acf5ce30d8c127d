#pragma once

#include <QByteArray>
#include <QString>

// Reads what the HID monitor needs from a device's report descriptor.
namespace HIDReportDescriptor {

// Size in bytes of the largest input report the descriptor declares, the report ID byte included
// when the device numbers its reports; 0 when it declares none or cannot be read.
int maxInputReportSize(const QByteArray& descriptor);

// The same for a hidraw node such as "/dev/hidraw0", read from sysfs under sysfsRoot.
int maxInputReportSizeOfNode(const QString& devicePath,
                             const QString& sysfsRoot = QStringLiteral("/sys"));

} // namespace HIDReportDescriptor
