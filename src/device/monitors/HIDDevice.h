#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// A HID device as announced by the HID monitor, built from the device's properties.
struct HIDDevice
{
    // Property names, as they appear in device properties and matching dictionaries.
    static inline const QString LocationIDKey = QStringLiteral("LocationID");
    static inline const QString VendorIDKey = QStringLiteral("VendorID");
    static inline const QString ProductIDKey = QStringLiteral("ProductID");
    static inline const QString MaxInputReportSizeKey = QStringLiteral("MaxInputReportSize");
    static inline const QString ProductKey = QStringLiteral("Product");
    static inline const QString DeviceUsagePageKey = QStringLiteral("DeviceUsagePage");
    static inline const QString DeviceUsageKey = QStringLiteral("DeviceUsage");

    QString id; // where the device is attached (its hidraw node); empty if unknown
    int vendorId = 0;
    int productId = 0;
    int reportSize = 0;
    QString device; // the device node the monitor reads from
    QString name;   // product name; empty when the device has none

    // Missing or mistyped properties leave the field at its empty value.
    static HIDDevice fromProperties(const QVariantMap& properties);
};

Q_DECLARE_METATYPE(HIDDevice)
