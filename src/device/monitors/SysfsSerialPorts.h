#pragma once

#include "device/monitors/SerialDevice.h"

#include <QList>
#include <QString>

#include <optional>

// Lists the serial ports of the tty class in sysfs, with the USB identification found on their
// parent devices.
namespace SysfsSerialPorts {

inline const QString DefaultRoot = QStringLiteral("/sys");

// The ports under root (normally "/sys") in name order, or nothing when the tty class cannot be
// read at all. Virtual terminals (no device link) and UART slots without a UART are left out.
std::optional<QList<SerialDevice>> scan(const QString& root = DefaultRoot);

} // namespace SysfsSerialPorts
