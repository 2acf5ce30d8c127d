#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>

#include <optional>

// One serial port as the serial monitor sees it. Two ports are the same port when their device
// paths are equal, whatever their other fields say.
struct SerialDevice
{
    QString path;
    std::optional<QString> name;
    std::optional<QString> vendorName;
    std::optional<QString> serialNumber;
    std::optional<int> vendorId;
    std::optional<int> productId;

    friend bool operator==(const SerialDevice& a, const SerialDevice& b)
    {
        return a.path == b.path;
    }
};

inline size_t qHash(const SerialDevice& device, size_t seed = 0)
{
    return qHash(device.path, seed);
}

Q_DECLARE_METATYPE(SerialDevice)
